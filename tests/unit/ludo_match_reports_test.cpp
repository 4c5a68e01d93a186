// The match's envelopes read into values: each reader checks its message once, so that the
// screen never reads a field again. Per message: well formed, a field missing, a wrong type, and
// (for moves) one sent again.

#include <gtest/gtest.h>

#include <functional>

#include "ludo/MatchReports.h"

using namespace ludo;
using nlohmann::json;

namespace {

// The data is kept as given, so messages that hold a second data object inside the first pass both
// levels themselves.
json envelope(const std::string& en, const json& data) { return {{"en", en}, {"data", data}}; }

json move(const json& fields = json::object()) {
    // A complete move by seat 1, to which a test applies its own changes. A field set to nullptr
    // replaces the value but keeps the key, so the cases named "without" a field in a TURN send it
    // as null.
    json data = {{"currentToken", "y-3"}, {"turn", "1"}, {"turn_count", 4}, {"kill", 1}, {"position", "17"},
                 {"dice", 5}, {"score", 31}, {"opponentScore", 12}};
    data.update(fields);
    return envelope("TURN", {{"msg", "Turn Success!"}, {"data", data}});
}

json winner(const json& users) {
    // The users are taken as json of any shape, so that a list of one or a plain string can be
    // sent as well.
    return envelope("WINNER", {{"data", {{"resion", "skip"}, {"gameData", {{"winnerId", "u-2"}, {"user", users}}}}}});
}

// The first player has no withdrawal and the second no profile_pic, which lets the same list show
// how absent fields are read.
const json kUsers = json::array({{{"user_id", "u-1"}, {"name", "Asha"}, {"total", 10}, {"profile_pic", "3"}},
                                  {{"user_id", "u-2"}, {"name", "Ravi"}, {"total", 40}, {"withdrawal", 150}}});

}  // namespace

TEST(MatchReports, WellFormedMessagesGiveTheirValues) {
    auto phase = readPhaseStart(envelope("DGTS", {{"turn", "1"}, {"timer", 9.5}}));
    // The seat is kept as a number for indexing and also as the text that was sent.
    EXPECT_EQ(phase.seat, 1);
    EXPECT_EQ(phase.turn, "1");
    EXPECT_DOUBLE_EQ(phase.seconds(), 9.5);

    auto roll = readRoll(envelope("ROLL_DICE", {{"dice", 6}, {"turn", "0"}}));
    EXPECT_EQ(roll.seat, 0);
    EXPECT_EQ(roll.dice, 6);

    auto missed = readMissedChances(envelope("DGTE", {{"turn", "1"}, {"skip", "2"}}));
    EXPECT_EQ(missed.seat, 1);
    // The count was sent as the text "2" and is read as a number.
    EXPECT_EQ(missed.skip, 2);

    auto t = readTurnMove(move());
    EXPECT_TRUE(t.accepted());
    EXPECT_EQ(t.seat, 1);
    EXPECT_EQ(t.turnCount, 4);
    EXPECT_TRUE(t.kill);
    // The token number is the part of the label "y-3" after the dash. The position stays text
    // because places such as "y-s-2" are not numbers, and the scores become text ready to be
    // shown.
    EXPECT_EQ(t.token, 3);
    EXPECT_EQ(t.position, "17");
    EXPECT_EQ(t.dice, 5);
    EXPECT_EQ(t.score, "31");
    EXPECT_EQ(t.opponentScore, "12");
    EXPECT_FALSE(t.board) << "no board named";

    auto w = readWinner(winner(kUsers));
    EXPECT_EQ(w.winnerId, "u-2");
    EXPECT_EQ(w.reason, "skip");
    // The total 10 becomes "10", and the fields this user did not send become empty strings.
    // Comparing the whole value also fixes the order of the fields.
    EXPECT_EQ(w.players[0], (MatchPlayer{"u-1", "Asha", "10", "", "", "", "3"}));
    EXPECT_EQ(w.players[1].withdrawal, "150");
    // True for a player who lost, as the winner here is "u-2": names() asks whether the user is
    // one of the two listed, not whether they won.
    EXPECT_TRUE(w.names("u-1"));
    EXPECT_FALSE(w.names("u-3"));

    auto join = readSeatJoin(envelope("GPL", {{"seat", "2"}, {"type_number", 24}, {"user", kUsers}}));
    EXPECT_FALSE(join.refused());
    EXPECT_EQ(join.typeNumber, 24);
    ASSERT_EQ(join.players.size(), 2u);
    EXPECT_EQ(join.players[1].name, "Ravi");

    auto settings = readSettings(envelope("GPLS", {{"data", {{"ludo_dice", 24}, {"table", "waiting"}}}}));
    EXPECT_EQ(settings.ludoDice, 24);
    EXPECT_EQ(settings.table, "waiting");

    // The values in pairs are ordered by seat. The board lists seat 0 alone, which is enough for
    // it to be read.
    auto state = readMatchState(envelope("MATCH_STATE", {{"user", kUsers},
                                                         {"board", json::array({{{"seat", "0"}, {"tokens", {"0", "27", "0", "0"}}}})},
                                                         {"score", {26, 57}}, {"skip", {1, 2}}, {"turn_count", {3, 4}},
                                                         {"type_number", 120}, {"time_left", 75}, {"turn", "1"},
                                                         {"phase", "move"}, {"dice", 5}, {"timer", 4}}));
    EXPECT_EQ(state.players.size(), 2u);
    ASSERT_TRUE(state.board);
    // The token number starts at 1, so token 2 is the second entry of the list, "27".
    EXPECT_EQ(state.board->position(0, 2), "27");
    EXPECT_EQ(state.score, (std::array<std::string, 2>{"26", "57"}));
    EXPECT_EQ(state.skip[1], 2);
    EXPECT_EQ(state.turnCount[0], 3);
    EXPECT_EQ(state.typeNumber, 120);
    EXPECT_EQ(state.timeLeft, 75);
    EXPECT_EQ(state.seat, 1);
    EXPECT_EQ(state.phase, "move");
    EXPECT_EQ(state.dice, 5);
    EXPECT_EQ(state.timer, 4);
}

// A field missing or of a wrong type: a value the screen can do without reads as absent; one it
// cannot do without throws, so that the handler stops before it changes anything.
TEST(MatchReports, AMissingOrWronglyTypedFieldReadsAsAbsentOrThrows) {
    struct Case {
        const char* name;
        // True means the reading behaved as the name says, whether that is an absent value, a seat
        // of kNoSeat or an exception.
        std::function<bool()> holds;  // the reading is as it should be
    };
    // Takes a callable so that the read runs inside the try block. Errors of the json library
    // derive from std::exception and are caught here too.
    auto throws = [](auto read) {
        try {
            read();
        } catch (const std::exception&) {
            return true;
        }
        return false;
    };
    // A roll needs its dice, a phase its seconds and a result both players, so those reads throw.
    // The fields of a move, a join or a state come back empty instead, which leaves the caller to
    // test them before use. A dice of 7 in a move counts as absent, a seat "2" becomes kNoSeat,
    // and the seat 1 is accepted as a number as well as text.
    const std::vector<Case> cases = {
        {"DGTS without a timer", [&] { return throws([] { readPhaseStart(envelope("DGTS", {{"turn", "1"}})).seconds(); }); }},
        {"DGTS with a timer of words",
         [&] { return throws([] { readPhaseStart(envelope("DGTS", {{"turn", "1"}, {"timer", "soon"}})).seconds(); }); }},
        {"DGTS for a third seat", [] { return readPhaseStart(envelope("DGTS", {{"turn", "2"}, {"timer", 9}})).seat == kNoSeat; }},
        {"DGTS naming the seat as a number", [] { return readPhaseStart(envelope("DGTS", {{"turn", 1}, {"timer", 9}})).seat == 1; }},
        {"ROLL_DICE without dice", [&] { return throws([] { readRoll(envelope("ROLL_DICE", {{"turn", "0"}})); }); }},
        {"ROLL_DICE with a dice of words", [&] { return throws([] { readRoll(envelope("ROLL_DICE", {{"dice", "six"}})); }); }},
        {"DGTE without skip", [] { return !readMissedChances(envelope("DGTE", {{"turn", "0"}})).skip; }},
        {"DGTE with a skip of words", [] { return !readMissedChances(envelope("DGTE", {{"turn", "0"}, {"skip", "x"}})).skip; }},
        {"TURN without a token", [] { return !readTurnMove(move({{"currentToken", nullptr}})).token; }},
        {"TURN with a label without a number", [] { return !readTurnMove(move({{"currentToken", "y-"}})).token; }},
        {"TURN with a roll off the dice", [] { return !readTurnMove(move({{"dice", 7}})).dice; }},
        {"TURN with kill as words", [] { return !readTurnMove(move({{"kill", "yes"}})).kill; }},
        {"TURN without turn_count", [] { return !readTurnMove(move({{"turn_count", nullptr}})).turnCount; }},
        {"TURN without data", [] { return readTurnMove(envelope("TURN", {{"msg", "Turn Success!"}})).seat == kNoSeat; }},
        {"WINNER with one user", [&] { return throws([] { readWinner(winner(json::array({kUsers[0]}))); }); }},
        {"WINNER whose users are no list", [&] { return throws([] { readWinner(winner("u-1,u-2")); }); }},
        {"GPL without type_number", [] { return !readSeatJoin(envelope("GPL", {{"seat", "1"}})).typeNumber; }},
        {"GPL refused", [] { return readSeatJoin(envelope("GPL", {{"err", "1"}, {"msg", "Already seated"}})).refused(); }},
        {"GPL whose users are no list", [] { return readSeatJoin(envelope("GPL", {{"seat", "2"}, {"user", 5}})).players.empty(); }},
        {"GPLS without ludo_dice", [] { return !readSettings(envelope("GPLS", {{"data", json::object()}})).ludoDice; }},
        {"GPLS naming no known table", [] { return !readSettings(envelope("GPLS", {{"data", {{"table", "maybe"}}}})).namesTable(); }},
        {"MATCH_STATE holding one seat's values",
         [] {
             // A list with one value cannot be shared between two seats, so neither seat gets one;
             // filling seat 0 alone would show half a state.
             auto s = readMatchState(envelope("MATCH_STATE", {{"skip", {1}}, {"score", {3}}}));
             return !s.skip[0] && !s.skip[1] && s.score[0].empty();
         }},
        {"MATCH_STATE without a phase's seat", [] { return readMatchState(envelope("MATCH_STATE", json::object())).seat == kNoSeat; }},
        {"MATCH_STATE with a timer of words", [] { return !readMatchState(envelope("MATCH_STATE", {{"timer", "soon"}})).timer; }},
    };
    // The cases go on after a failure, and the name tells which reading was wrong.
    for (const auto& c : cases) EXPECT_TRUE(c.holds()) << c.name;
}

// A move sent again is the same move, whatever its words; any other field makes it another.
TEST(MatchReports, AMoveSentAgainIsTheSameMove) {
    auto first = readTurnMove(move());
    EXPECT_TRUE(first.sameMove(readTurnMove(move())));
    auto reworded = move();
    // The msg lies beside the inner data, outside the fields of the move, so changing it must not
    // make a repeated move look new.
    reworded["data"]["msg"] = "Turn Success! (again)";
    EXPECT_TRUE(first.sameMove(readTurnMove(reworded)));
    // Each value differs from the one in move(), for instance turn_count 5 against 4 and score 32
    // against 31. One differing field must be enough, or a new move could be dropped as a repeat.
    for (const auto& [field, value] : std::vector<std::pair<std::string, json>>{
             {"turn_count", 5}, {"currentToken", "y-2"}, {"turn", "0"}, {"dice", 4}, {"score", 32}, {"kill", 0}})
        EXPECT_FALSE(first.sameMove(readTurnMove(move({{field, value}})))) << field;
}
