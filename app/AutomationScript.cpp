/*
 * Turns lines of text into checked commands, handed out one at a time. Each line goes through
 * parseScriptLine, which looks up the command's argument counts in a table, splits the words and
 * rejects faulty ones with std::invalid_argument. A file is parsed whole by the constructor, so
 * its first bad line throws before a command is handed out. Standard input is read without
 * blocking, and only when next() finds the queue empty. Both ways fill the same queue and line
 * counter and set eof_, which ended() relies on.
 */
#include "app/AutomationScript.h"

#include <poll.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include "core/Format.h"

namespace app {

namespace {

struct Arity {
    std::size_t min, max;
    bool restOfLine;  // the last argument takes the rest of the line, spaces included
};

const std::map<std::string, Arity>& commands() {
    static const std::map<std::string, Arity> k{
        {"press", {1, 2, false}},    {"tap", {1, 1, false}},    {"tap-if-shown", {1, 1, false}},
        {"type", {2, 2, true}},
        {"back", {0, 0, false}},     {"sms", {1, 1, true}},     {"wait", {1, 1, false}},
        {"wait-for", {2, 2, true}},  {"expect", {2, 2, true}},  {"screenshot", {1, 1, false}},
        {"check-layout", {0, 0, false}}, {"stall", {1, 1, false}}, {"quit", {0, 0, false}}};
    return k;
}

// The two interactable conditions are accepted for expect alone. rfind from position 0 can match
// only at the start, so it is a prefix test, and "text=" with nothing after it passes too.
bool validCondition(const std::string& c, bool forExpect) {
    if (c == "shown" || c == "hidden" || c == "inside" || c.rfind("text=", 0) == 0) return true;
    return forExpect && (c == "interactable" || c == "not-interactable");
}

bool isNumber(const std::string& s) { return core::parseDecimal(s).has_value(); }

// "COND [SECONDS]" of wait-for: a text may hold spaces; "text=\"a b\" 5" quotes it, otherwise a
// last word that is a number is the time limit.
void splitCondition(std::vector<std::string>& args) {
    // Needs args[1] to exist, so the count check must have run. text="a b" 5 gives the condition
    // text="a b", quotes kept, and the limit 5; shown 5 gives shown and 5. Without a closing quote
    // the whole text stays the condition.
    std::string cond = args[1];
    std::string limit;
    if (cond.rfind("text=\"", 0) == 0) {
        auto end = cond.find('"', 6);
        if (end != std::string::npos) {
            limit = cond.substr(end + 1);
            cond = cond.substr(0, end + 1);
            limit.erase(0, limit.find_first_not_of(' '));
        }
    } else if (auto sp = cond.rfind(' '); sp != std::string::npos && isNumber(cond.substr(sp + 1))) {
        limit = cond.substr(sp + 1);
        cond = cond.substr(0, sp);
    }
    args.resize(2);
    args[1] = cond;
    if (!limit.empty()) args.push_back(limit);
}

std::string trim(const std::string& s) {
    auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

}  // namespace

std::optional<ScriptCommand> parseScriptLine(const std::string& raw, int line) {
    std::string text = trim(raw);
    if (text.empty() || text[0] == '#') return std::nullopt;
    ScriptCommand c;
    c.line = line;
    c.source = text;
    std::istringstream in(text);
    in >> c.name;
    auto it = commands().find(c.name);
    if (it == commands().end()) throw std::invalid_argument("unknown command '" + c.name + "'");
    const Arity& a = it->second;
    std::string word;
    // Leaves the last argument of a rest-of-line command unread: type has a max of 2, so one word
    // is taken here. Adding 1 to the size, rather than subtracting it from max, keeps a max of 0
    // from wrapping round.
    while (c.args.size() + 1 < a.max || (!a.restOfLine && c.args.size() < a.max)) {
        if (!(in >> word)) break;
        c.args.push_back(word);
    }
    if (a.restOfLine) {
        std::string rest;
        std::getline(in, rest);
        // Just the one separating space goes; further leading spaces belong to the argument.
        if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
        if (!rest.empty()) c.args.push_back(rest);
    } else if (in >> word) {
        throw std::invalid_argument(c.name + " takes at most " + std::to_string(a.max) + " argument(s)");
    }
    if (c.args.size() < a.min) throw std::invalid_argument(c.name + " needs " + std::to_string(a.min) + " argument(s)");
    // Has to come before the checks below, which expect the bare condition in args[1] and the
    // limit in args[2].
    if (c.name == "wait-for") splitCondition(c.args);
    auto seconds = [&](const std::string& s) {
        auto v = core::parseDecimal(s);
        if (!v || *v < 0) throw std::invalid_argument("'" + s + "' is not a number of seconds");
    };
    if (c.name == "wait" || c.name == "stall") seconds(c.args[0]);
    if (c.name == "wait-for" && c.args.size() == 3) seconds(c.args[2]);
    if ((c.name == "wait-for" || c.name == "expect") && !validCondition(c.args[1], c.name == "expect"))
        throw std::invalid_argument("unknown condition '" + c.args[1] + "'");
    return c;
}

AutomationScript::AutomationScript(const std::string& fileOrDash) {
    if (fileOrDash == "-") {
        stdin_ = true;
        return;
    }
    std::ifstream f(fileOrDash);
    if (!f) throw std::invalid_argument("cannot read script " + fileOrDash);
    std::string text;
    while (std::getline(f, text)) {
        ++lineNo_;
        try {
            if (auto c = parseScriptLine(text, lineNo_)) ready_.push_back(*c);
        } catch (const std::invalid_argument& e) {
            throw std::invalid_argument("script line " + std::to_string(lineNo_) + ": " + e.what());
        }
    }
    // Nothing is left to read, so ended() turns true once the queue is drained.
    eof_ = true;
}

void AutomationScript::readAvailable() {
    while (!eof_) {
        pollfd p{STDIN_FILENO, POLLIN, 0};
        // A zero timeout makes this a check rather than a wait, so the caller is not held up.
        if (::poll(&p, 1, 0) <= 0) return;
        char buf[4096];
        ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
        if (n <= 0) {
            eof_ = true;
            // A last line without a newline gets one here, so that the loop below still parses it.
            if (!partial_.empty()) partial_.push_back('\n');
        } else {
            partial_.append(buf, static_cast<std::size_t>(n));
        }
        std::size_t nl;
        while ((nl = partial_.find('\n')) != std::string::npos) {
            std::string text = partial_.substr(0, nl);
            // The line is removed and counted before it is parsed, so one that throws is not met
            // again.
            partial_.erase(0, nl + 1);
            ++lineNo_;
            try {
                if (auto c = parseScriptLine(text, lineNo_)) ready_.push_back(*c);
            } catch (const std::invalid_argument& e) {
                throw std::invalid_argument("script line " + std::to_string(lineNo_) + ": " + e.what());
            }
        }
    }
}

std::optional<ScriptCommand> AutomationScript::next() {
    if (stdin_ && ready_.empty()) readAvailable();
    if (ready_.empty()) return std::nullopt;
    auto c = ready_.front();
    ready_.pop_front();
    return c;
}

}  // namespace app
