/*
 * Runs the client binary on a recorded journal and gathers its output, and separately works out
 * from the journal's lines what the server last said, as text to compare with. Both server readers
 * walk the journal backwards, so the latest matching line wins, and return an empty text when
 * there is none.
 */
#include "support/Replay.h"

#include "support/ChildProcess.h"
#include "support/JournalFile.h"
#include "support/TestPaths.h"

namespace testsupport {

ReplayRun replayJournal(const std::string& journal, const std::string& shotsDir, const std::vector<std::string>& args) {
    std::vector<std::string> argv{binaryDir() + "/bin/tablorix-client", "--replay", journal, "--screenshot", shotsDir};
    argv.insert(argv.end(), args.begin(), args.end());
    // Nothing listens here: a replay that tried to reach a server would not get far.
    auto child = ChildProcess::start(argv, {{"TABLORIX_BASE_URL", "http://127.0.0.1:9/"}, {"TABLORIX_REALTIME_URL", "ws://127.0.0.1:9/"}});
    ReplayRun run;
    while (auto line = child.readLine(120)) {
        // A later board line overwrites an earlier one, so the final board remains.
        if (line->rfind("board ", 0) == 0) run.board = line->substr(6);
        if (line->rfind("screenshot ", 0) == 0 && line->find("/move-") != std::string::npos) ++run.pictures;
        run.output.push_back(*line);
    }
    auto st = child.wait(60);
    // A child killed by signal 9 gives 137, as a shell reports it; -1 means no exit status was
    // obtained.
    run.status = st ? (st->signal ? 128 + st->signal : st->code) : -1;
    if (!run.output.empty()) run.closing = run.output.back();
    return run;
}

std::string lastServerBoard(const std::vector<nlohmann::json>& lines) {
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        if (it->value("kind", "") != "positions") continue;
        std::string out;
        // A token whose server value is not a string is written with a dash, as in "r-1 5, y-4 -".
        for (auto& t : (*it)["tokens"])
            out += (out.empty() ? "" : ", ") + t.value("token", "") + " " + (t["server"].is_string() ? t["server"].get<std::string>() : "-");
        return out;
    }
    return "";
}

std::string serverResult(const std::vector<nlohmann::json>& lines) {
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        if (!receivedEvent(*it, "WINNER")) continue;
        const auto& outer = (*it)["event"]["data"]["data"];
        const auto& game = outer["gameData"];
        std::string winner, points;
        for (auto& u : game["user"]) {
            // Totals may be strings or numbers: "80" and 80 both come out as 80, without quotes.
            std::string total = u["total"].is_string() ? u["total"].get<std::string>() : u["total"].dump();
            if (u.value("user_id", "") == game.value("winnerId", "")) winner = u.value("name", "") + " (" + u.value("user_id", "") + ")";
            points += (points.empty() ? "" : ", ") + u.value("name", "") + " " + total;
        }
        return "winner " + winner + " · points " + points + " · reason " + outer.value("resion", "");
    }
    return "";
}

}  // namespace testsupport
