// One reader over two storages: a view of a flat document and a view of an nlohmann tree answer
// every question alike, and a document read again holds only the new text.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Format.h"
#include "core/JsonDocument.h"
#include "core/JsonView.h"

using core::JsonDocument;
using core::JsonView;
using json = nlohmann::json;

namespace {

// Everything a reader may ask of a value, as text.
std::string describe(const JsonView& v) {
    // Each accessor is asked of every value whatever its kind, string() of a number or boolean()
    // of an array included, so the fallback answers for a wrong kind are compared as well as the
    // right ones.
    std::string d;
    for (bool flag : {v.is_null(), v.is_boolean(), v.is_number(), v.is_number_integer(), v.is_number_unsigned(),
                      v.is_number_float(), v.is_string(), v.is_array(), v.is_object()})
        d += flag ? '1' : '0';
    d += " size " + std::to_string(v.size()) + " str '" + std::string(v.string()) + "' bool " + (v.boolean() ? "t" : "f");
    d += " dump " + v.dump();
    std::size_t n = 0;
    // Items are counted by walking, apart from size(), so an iterator that stops early or visits
    // an overwritten duplicate key shows up even where size() agrees.
    for (auto item : v) {
        (void)item;
        ++n;
    }
    return d + " items " + std::to_string(n);
}

// The struct takes the outer braces of a probe, so {{"data", "msg"}} is a path of two names. In a
// bare vector of vectors the same braces could build one string from two unrelated pointers.
struct Probe {
    std::vector<std::string> path;  // member names, or "#N" for element N
};

// Nothing stops the walk at a missing step: the next one is asked of whatever view came back. "#1"
// gives element 1 and "#-1" gives index -1; a member whose own name starts with '#' cannot be
// reached this way.
JsonView follow(JsonView v, const std::vector<std::string>& path) {
    for (const auto& step : path) v = step[0] == '#' ? v[std::stoi(step.substr(1))] : v[step];
    return v;
}

}  // namespace

TEST(JsonView, ADocumentAndATreeAnswerAlike) {
    // The text holds "en" and "twice" twice each, a seat as a number and as a string, the largest
    // unsigned 64-bit integer and a real with a trailing zero.
    const std::string text =
        R"({"en":"TURN","data":{"msg":"Turn Success!","data":{"currentToken":"r-1","score":3,"kill":1,)"
        R"("board":[{"seat":0,"tokens":["a1","b2"]},{"seat":"1","tokens":[]}],"neg":-4,"big":18446744073709551615,)"
        R"("real":1.50,"yes":true,"no":false,"nothing":null,"empty":{},"esc":"\u20b9 \"q\"","twice":1,"twice":[2]}},)"
        R"("en":"GTS"})";
    // Several paths lead nowhere on purpose: past the end of the two-element board, a negative
    // index, a member of a string, an element of an object. Both storages must give the same
    // answer there too.
    const std::vector<Probe> probes = {
        {{}}, {{"en"}}, {{"data"}}, {{"data", "msg"}}, {{"data", "data"}}, {{"data", "data", "score"}},
        {{"data", "data", "board"}}, {{"data", "data", "board", "#0"}}, {{"data", "data", "board", "#1", "seat"}},
        {{"data", "data", "board", "#0", "tokens", "#1"}}, {{"data", "data", "board", "#2"}},
        {{"data", "data", "board", "#-1"}}, {{"data", "data", "neg"}}, {{"data", "data", "big"}},
        {{"data", "data", "real"}}, {{"data", "data", "yes"}}, {{"data", "data", "no"}}, {{"data", "data", "nothing"}},
        {{"data", "data", "empty"}}, {{"data", "data", "esc"}}, {{"data", "data", "twice"}}, {{"missing"}},
        {{"en", "x"}}, {{"#0"}}, {{"data", "msg", "#0"}},
    };
    JsonDocument doc;
    ASSERT_TRUE(doc.read(text, core::kMaxJsonDepth));
    json tree = core::parseJson(text);
    for (const auto& p : probes) {
        std::string where;
        for (const auto& s : p.path) where += "/" + s;
        JsonView flat = follow(doc.root(), p.path), treeView = follow(tree, p.path);
        EXPECT_EQ(describe(flat), describe(treeView)) << where;
        auto last = p.path.empty() ? std::string() : p.path.back();
        // The path without its last step leads to the parent; for the empty path nothing is cut,
        // so the root stands for its own parent.
        JsonView parentFlat = follow(doc.root(), {p.path.begin(), p.path.end() - (p.path.empty() ? 0 : 1)});
        JsonView parentTree = follow(tree, {p.path.begin(), p.path.end() - (p.path.empty() ? 0 : 1)});
        // Only names go to jsonText() and contains(). For {"en", "x"} the parent is a string, so
        // both are also asked of something that is no object.
        if (!last.empty() && last[0] != '#') {
            EXPECT_EQ(core::jsonText(parentFlat, last), core::jsonText(parentTree, last)) << where;
            EXPECT_EQ(parentFlat.contains(last), parentTree.contains(last)) << where;
        }
    }
    // The same in plain words, for what readers lean on.
    auto move = core::jsonData(core::jsonData(doc.root()));
    EXPECT_EQ(core::jsonText(doc.root(), "en"), "GTS") << "the last of equal keys counts";
    EXPECT_EQ(move["twice"].dump(), "[2]");
    EXPECT_EQ(core::jsonText(move, "real"), "1.5") << "a number's text as a tree gives it";
    EXPECT_EQ(core::jsonText(move, "big"), "18446744073709551615");
    EXPECT_EQ(core::jsonText(move, "nothing"), "");
    // A null member still counts as present; contains() is what tells it from an absent one.
    EXPECT_TRUE(move.contains("nothing"));
    EXPECT_FALSE(move.contains("absent"));
    EXPECT_EQ(move["esc"].string(), "₹ \"q\"");
    EXPECT_TRUE(move["currentToken"] == "r-1");
    // The score is the number 3, and comparing with a string does not convert it.
    EXPECT_FALSE(move["score"] == "3");
    EXPECT_EQ(doc.root().size(), 2u) << "distinct keys, as a tree holds them";
}

TEST(JsonView, ADocumentReadAgainHoldsOnlyTheNewText) {
    JsonDocument doc;
    // The longer text is read first, so anything left over from it would show after the short one.
    ASSERT_TRUE(doc.read(R"({"en":"WINNER","data":{"long":"a string longer than the next text"}})", 64));
    ASSERT_TRUE(doc.read(R"(["x"])", 64));
    EXPECT_EQ(doc.root().dump(), R"(["x"])");
    // A failed read does not fall back to the previous text: the ["x"] is gone and the root is
    // null.
    EXPECT_FALSE(doc.read(R"({"en":"cut)", 64));
    EXPECT_TRUE(doc.empty());
    EXPECT_TRUE(doc.root().is_null());
    EXPECT_EQ(core::jsonText(doc.root(), "en"), "");
    // The same document reads again after a failure. In the literal, the space after \xBF also
    // ends the hex escape, which would otherwise take in the 7.
    EXPECT_TRUE(doc.read("\xEF\xBB\xBF 7 ", 64)) << "a byte order mark and spaces around";
    EXPECT_EQ(doc.root().dump(), "7");
}
