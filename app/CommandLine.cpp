/*
 * Turns the argument list into one settings value, or into an error text. parse() goes through the
 * arguments once, left to right; an option that takes a value consumes the next argument too, and
 * the first bad one ends the parse. Rules that tie several options together are checked after the
 * loop, so for them the order of options on the line does not matter.
 */
#include "app/CommandLine.h"

#include "core/Format.h"

namespace app {

std::string CommandLine::usage() {
    return "usage: tablorix-client [--settings FILE] [--prefs FILE] [--log FILE] [--journal FILE] [--assets DIR]\n"
           "                       [--headless] [--script FILE|-] [--bot] [--run-seconds S]\n"
           "                       [--screenshot FILE] [--size WxH] [--screen NAME]\n"
           "                       [--match time|time2|score|dice]\n"
           "       tablorix-client --replay JOURNAL [--match N] --screenshot DIR [--size WxH]\n";
}

std::optional<CommandLine> CommandLine::parse(const std::vector<std::string>& args, std::string& error) {
    CommandLine c;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the argument after the option and moves i onto it, so the loop's own ++i then
        // skips it. With {"--log", "a.txt"} i goes from 0 to 1 here and to 2 in the loop. Whatever
        // follows is taken, even text starting with dashes.
        auto value = [&](std::string& into) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            into = args[++i];
            return true;
        };
        if (a == "--settings") { if (!value(c.settingsFile)) return std::nullopt; }
        else if (a == "--prefs") { if (!value(c.prefsFile)) return std::nullopt; }
        else if (a == "--log") { if (!value(c.logFile)) return std::nullopt; }
        else if (a == "--journal") { if (!value(c.journalFile)) return std::nullopt; }
        else if (a == "--script") { if (!value(c.scriptFile)) return std::nullopt; }
        else if (a == "--assets") { if (!value(c.assetsDir)) return std::nullopt; }
        else if (a == "--screenshot") { if (!value(c.screenshotFile)) return std::nullopt; }
        else if (a == "--screen") { if (!value(c.firstScreen)) return std::nullopt; }
        else if (a == "--replay") { if (!value(c.replayFile)) return std::nullopt; }
        else if (a == "--match") {
            if (!value(c.match)) return std::nullopt;
            // The option has two meanings: "3" sets replayMatch to 3 and empties match, so the
            // number is not taken for a rule set; "0" or a word goes on to the name check.
            if (auto n = core::parseInt(c.match); n && *n >= 1) {
                c.replayMatch = *n;  // a match of the journal replayed
                c.match.clear();
                continue;
            }
            if (c.match != "time" && c.match != "time2" && c.match != "score" && c.match != "dice") {
                error = "--match needs one of time, time2, score, dice (or with --replay a match number)";
                return std::nullopt;
            }
        }
        else if (a == "--size") {
            std::string s;
            if (!value(s)) return std::nullopt;
            auto x = s.find('x');
            auto w = x == std::string::npos ? std::nullopt : core::parseDecimal(s.substr(0, x));
            auto h = x == std::string::npos ? std::nullopt : core::parseDecimal(s.substr(x + 1));
            // The range is tested before the casts, so each cast gets a value an int can hold.
            // "450x800" passes; "450" has no x and leaves both sides empty; "450.5x800" is refused
            // as not whole.
            if (!w || !h || *w < 64 || *h < 64 || *w > 8192 || *h > 8192 || *w != static_cast<int>(*w) || *h != static_cast<int>(*h)) {
                error = "--size needs WIDTHxHEIGHT in pixels, e.g. 450x800";
                return std::nullopt;
            }
            c.width = static_cast<int>(*w);
            c.height = static_cast<int>(*h);
        }
        else if (a == "--headless") c.headless = true;
        else if (a == "--bot") c.bot = true;
        else if (a == "--run-seconds") {
            std::string s;
            if (!value(s)) return std::nullopt;
            auto v = core::parseDecimal(s);
            if (!v || *v <= 0) {
                error = "--run-seconds needs a positive number";
                return std::nullopt;
            }
            c.runSeconds = *v;
        } else {
            error = "unknown argument: " + a;
            return std::nullopt;
        }
    }
    // replayMatch is above 0 only after a numeric --match, so rule set names are not affected.
    if (c.replayMatch > 0 && c.replayFile.empty()) {
        error = "--match N needs --replay JOURNAL";
        return std::nullopt;
    }
    if (!c.replayFile.empty() && c.screenshotFile.empty()) {
        error = "--replay needs --screenshot DIR for its pictures";
        return std::nullopt;
    }
    if (!c.replayFile.empty()) c.headless = true;
    return c;
}

}  // namespace app
