/*
 * Supplies fuzz targets with seed answers and a scripted client. The corpus directory is read
 * once, on first use, into a table from REST path to answer. For realtime input, openSignedInMenu
 * first brings the harness to a connected menu, and playRealtime then feeds the lines to the
 * newest fake socket, stopping if there is none.
 */
#include "FuzzInput.h"

#include <spdlog/sinks/null_sink.h>
#include <spdlog/spdlog.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "support/FakeWebSocket.h"
#include "support/TestPaths.h"

namespace fuzzing {

namespace {

struct Seeds {
    std::map<std::string, std::string> answers;
    std::vector<std::string> paths;
    Seeds() {
        auto dir = std::filesystem::path(testsupport::sourceDir()) / "tests" / "fuzz" / "corpus" / "rest_answers";
        // With an error code a missing directory does not throw; the tables just stay empty.
        std::error_code ec;
        for (auto& f : std::filesystem::directory_iterator(dir, ec)) {
            std::ifstream in(f.path());
            std::stringstream ss;
            ss << in.rdbuf();
            std::string text = ss.str();
            auto nl = text.find('\n');
            // The first line is the REST path and the rest is the answer, so a file without a line
            // break has no answer to store.
            if (nl == std::string::npos) continue;
            std::string path = text.substr(0, nl);
            // The first file read for a path wins; a duplicate is not listed again, which keeps
            // paths and answers in step.
            if (answers.emplace(path, text.substr(nl + 1)).second) paths.push_back(path);
        }
    }
};

const Seeds& seeds() {
    static const Seeds s;
    return s;
}

}  // namespace

std::vector<std::string_view> lines(std::string_view text) {
    std::vector<std::string_view> out;
    while (!text.empty()) {
        auto nl = text.find('\n');
        // Without a line break this takes the whole rest. "a\n\nb" gives "a", "" and "b", while
        // "a\n" gives just "a". The views point into the caller's text.
        out.push_back(text.substr(0, nl));
        if (nl == std::string_view::npos) break;
        text.remove_prefix(nl + 1);
    }
    return out;
}

void playRealtime(testsupport::Harness& h, std::string_view text) {
    for (auto step : lines(text)) {
        if (step == "+") {
            h.advance(1.0);
            continue;
        }
        // Looked up at each step, because the client may have opened a new socket since the last
        // one.
        auto* ws = h.sockets.last();
        if (!ws) return;
        if (step.starts_with("@")) ws->deliver(std::string(step.substr(1)));
        else if (!step.empty()) ws->deliver(testsupport::sio::event("res", std::string(step)));
        h.advance(0.1);
    }
}

std::string seedAnswer(const std::string& path) {
    auto it = seeds().answers.find(path);
    return it == seeds().answers.end() ? "" : it->second;
}

const std::vector<std::string>& seededPaths() { return seeds().paths; }

void openSignedInMenu(testsupport::Harness& h) {
    h.prefs.setString("User", "9876543210");
    h.prefs.setString("User_ID", "u-me");
    h.prefs.setString("Token", "tok-1");
    h.show("login");
    h.frame();
    auto& ws = *h.sockets.last();
    // The handshake goes in protocol order: socket accepted, Engine.IO open, Socket.IO
    // acknowledgement.
    ws.accept();
    ws.deliver(testsupport::sio::open());
    ws.deliver(testsupport::sio::connectAck());
    h.frame();
}

void quietLog() {
    static bool done = false;
    if (done) return;
    done = true;
    spdlog::set_default_logger(std::make_shared<spdlog::logger>("fuzz", std::make_shared<spdlog::sinks::null_sink_mt>()));
}

}  // namespace fuzzing
