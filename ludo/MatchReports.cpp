/*
 * Turns the server's JSON envelopes into plain value structs. The envelope readers unwrap one or
 * two layers with jsonData, take fields out as text through jsonText, then convert that text, so a
 * missing number and an unreadable one end up alike. readPlayers and readBoard serve several
 * readers and cut oversized lists. readRoll throws without whole dice and readWinner without two
 * players; gaps elsewhere mostly leave empty text, an empty optional or kNoSeat. The only state
 * kept between calls is noteCut's flags.
 */
#include "ludo/MatchReports.h"

#include <atomic>
#include <stdexcept>

#include "core/Format.h"
#include "platform/Log.h"

namespace ludo {

using core::jsonText;
using json = core::JsonView;

namespace {

// One warning a process for each kind of cut, however often a server sends too much.
void noteCut(const char* what, std::size_t received, std::size_t kept) {
    static std::atomic<bool> boards{false}, players{false}, tokens{false}, seats{false};
    // Names not matched below share the seats flag, as "per-seat values" does; a new kind of cut
    // needs its own flag, or an earlier per-seat warning silences it.
    std::atomic<bool>* flag = &seats;
    std::string_view w = what;
    if (w == "board sides") flag = &boards;
    else if (w == "players") flag = &players;
    else if (w == "tokens") flag = &tokens;
    // exchange sets the flag and returns its old value in one atomic step, so two threads hitting
    // the same cut cannot both log.
    if (flag->exchange(true)) return;
    platform::log::warn("a match report names {} {}; the first {} are read, the rest ignored", received, what, kept);
}

// Text by seat from an array that holds both seats ("" for each otherwise).
std::array<std::string, 2> bySeat(const json& value) {
    if (!value.is_array() || value.size() < kSeats) return {};
    if (value.size() > kSeats) noteCut("per-seat values", value.size(), kSeats);
    return {jsonText(value, 0), jsonText(value, 1)};
}

std::array<std::optional<int>, 2> wholeBySeat(const json& value) {
    auto text = bySeat(value);
    return {core::parseInt(text[0]), core::parseInt(text[1])};
}

std::optional<int> whole(const json& object, const char* key) { return core::parseInt(jsonText(object, key)); }

// "r-3" gives 3: the dash is at index 1 and the text from index 2 is parsed.
std::optional<int> tokenNumber(const std::string& label) {
    auto dash = label.find('-');
    if (dash == std::string::npos) return std::nullopt;
    return core::parseInt(label.substr(dash + 1));
}

// Values match MatchPlayer's fields by order alone; all are strings, so a swapped pair would still
// compile.
MatchPlayer readPlayer(const json& user) {
    return {jsonText(user, "user_id"), jsonText(user, "name"), jsonText(user, "total"), jsonText(user, "ludo_play"),
            jsonText(user, "ludo_winner"), jsonText(user, "withdrawal"), jsonText(user, "profile_pic")};
}

// No board key gives nullopt, while a board that is not an array gives an empty MatchBoard, so
// callers can tell the two apart.
std::optional<MatchBoard> boardIfAny(const json& object) {
    if (!object.is_object() || !object.contains("board")) return std::nullopt;
    return readBoard(object["board"]);
}

}  // namespace

std::string MatchBoard::position(int seat, int number) const {
    for (const auto& side : sides) {
        if (side.seat != seat) continue;
        // Number 0 must stop here, since number - 1 would wrap to a huge index; with three tokens
        // listed, number 4 also gives "".
        if (number < 1 || static_cast<std::size_t>(number) > side.tokens.size()) return "";
        return side.tokens[static_cast<std::size_t>(number - 1)];
    }
    return "";
}

MatchBoard readBoard(const json& value) {
    MatchBoard board;
    if (!value.is_array()) return board;
    std::size_t looked = 0;
    for (const auto& entry : value) {
        if (board.sides.size() == kSeats) break;
        // Skipped entries count too, so the warning after the loop concerns entries never reached:
        // seats 0, 7, 1 give looked 3 and no warning, seats 0, 1, 0 give 2 of 3.
        ++looked;
        auto seat = core::parseInt(jsonText(entry, "seat"));
        const json& tokens = entry["tokens"];
        if (!seat || (*seat != 0 && *seat != 1) || !tokens.is_array()) continue;
        bool taken = false;
        for (const auto& side : board.sides) taken = taken || side.seat == *seat;
        if (taken) continue;
        MatchBoard::Side side{*seat, {}};
        for (std::size_t i = 0; i < tokens.size() && i < kTokensPerSeat; ++i) side.tokens.push_back(jsonText(tokens, i));
        if (tokens.size() > kTokensPerSeat) noteCut("tokens", tokens.size(), kTokensPerSeat);
        board.sides.push_back(std::move(side));
    }
    if (value.size() > looked) noteCut("board sides", value.size(), looked);
    return board;
}

std::vector<MatchPlayer> readPlayers(const json& value) {
    std::vector<MatchPlayer> players;
    if (!value.is_array()) return players;
    // The loop ends on players found, not on entries seen, so [null, A, B] still yields A and B.
    for (std::size_t i = 0; i < value.size() && players.size() < kSeats; ++i)
        if (value[i].is_object()) players.push_back(readPlayer(value[i]));
    if (value.size() > kSeats) noteCut("players", value.size(), kSeats);
    return players;
}

int readSeat(const std::string& text) { return text == "0" ? 0 : text == "1" ? 1 : kNoSeat; }

std::string envelopeName(const json& envelope) { return jsonText(envelope, "en"); }

SeatJoin readSeatJoin(const json& envelope) {
    const json& data = core::jsonData(envelope);
    SeatJoin join{jsonText(data, "err"), jsonText(data, "msg"), jsonText(data, "seat"), whole(data, "type_number"), {}};
    if (join.seat == "2") join.players = readPlayers(data["user"]);
    return join;
}

MatchSettings readSettings(const json& envelope) {
    const json& settings = core::jsonData(core::jsonData(envelope));
    std::string table = jsonText(settings, "table");
    // An unknown word is cleared, so namesTable() is true only for these three.
    if (table != "none" && table != "waiting" && table != "match") table.clear();
    return {whole(settings, "ludo_dice"), table};
}

LeftTable readLeftTable(const json& envelope) { return {jsonText(core::jsonData(envelope), "err") == "1"}; }

PhaseStart readPhaseStart(const json& envelope) {
    const json& data = core::jsonData(envelope);
    std::string turn = jsonText(data, "turn");
    std::optional<double> timer;
    // An unreadable timer is no error yet; PhaseStart::seconds() throws when the value is asked
    // for.
    if (auto t = core::parseFloat(jsonText(data, "timer"))) timer = *t;
    return {turn, readSeat(turn), timer};
}

Roll readRoll(const json& envelope) {
    const json& data = core::jsonData(envelope);
    return {readSeat(jsonText(data, "turn")), core::requireInt(jsonText(data, "dice"), "dice")};
}

MissedChances readMissedChances(const json& envelope) {
    const json& data = core::jsonData(envelope);
    return {readSeat(jsonText(data, "turn")), whole(data, "skip")};
}

// token is not compared because it is derived from currentToken. Boards compare in received order,
// so the same two sides listed the other way round count as different.
bool TurnMove::sameMove(const TurnMove& o) const {
    return seat == o.seat && turnCount == o.turnCount && kill == o.kill && currentToken == o.currentToken &&
           position == o.position && dice == o.dice && score == o.score && opponentScore == o.opponentScore &&
           board == o.board;
}

TurnMove readTurnMove(const json& envelope) {
    const json& data = core::jsonData(envelope);
    const json& move = core::jsonData(data);
    TurnMove t;
    t.msg = jsonText(data, "msg");
    t.seat = readSeat(jsonText(move, "turn"));
    t.turnCount = whole(move, "turn_count");
    t.kill = jsonText(move, "kill") == "1";
    t.currentToken = jsonText(move, "currentToken");
    t.token = tokenNumber(t.currentToken);
    t.position = jsonText(move, "position");
    // A roll outside 1 to 6 is treated like a missing one: 0 or 7 leaves dice empty.
    if (auto dice = whole(move, "dice"); dice && *dice >= 1 && *dice <= 6) t.dice = dice;
    t.score = jsonText(move, "score");
    t.opponentScore = jsonText(move, "opponentScore");
    t.board = boardIfAny(move);
    return t;
}

Winner readWinner(const json& envelope) {
    const json& outer = core::jsonData(core::jsonData(envelope));
    const json& game = outer["gameData"];
    auto players = readPlayers(game["user"]);
    // Must come before players[0] and players[1] are read; readPlayers skips entries that are not
    // objects, so a list of one user and a null throws.
    if (players.size() < kSeats) throw std::runtime_error("WINNER without two users");
    return {jsonText(game, "winnerId"), jsonText(outer, "resion"), {players[0], players[1]}};
}

MatchState readMatchState(const json& envelope) {
    const json& state = core::jsonData(envelope);
    MatchState s;
    s.players = readPlayers(state["user"]);
    s.board = boardIfAny(state);
    s.score = bySeat(state["score"]);
    s.skip = wholeBySeat(state["skip"]);
    s.turnCount = wholeBySeat(state["turn_count"]);
    s.typeNumber = whole(state, "type_number");
    s.timeLeft = whole(state, "time_left");
    if (auto dice = whole(state, "dice"); dice && *dice >= 1 && *dice <= 6) s.dice = dice;
    s.turn = jsonText(state, "turn");
    s.seat = readSeat(s.turn);
    s.phase = jsonText(state, "phase");
    s.timer = core::parseDecimal(jsonText(state, "timer"));
    return s;
}

}  // namespace ludo
