// Fitting a text to a width with an ellipsis, and the text's overflow settings from a layout.

#include <gtest/gtest.h>

#include "engine/Component.h"
#include "engine/Params.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextFit.h"

namespace {
// Ten pixels a character (UTF-8 characters, not bytes), the ellipsis counted as one.
float tenPerCharacter(std::string_view s) {
    float n = 0;
    for (char c : s)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) n += 10;
    return n;
}
}  // namespace

TEST(TextFit, ShortensToTheLongestStartThatFitsWithTheEllipsis) {
    struct Case { std::string text; float width; std::string shown; };
    const std::vector<Case> cases = {
        {"Priya Sharma", 120, "Priya Sharma"},                          // fits exactly: unchanged
        {"Priya Sharma", 119, "Priya Shar\xE2\x80\xA6"},                // 10 characters and the ellipsis
        {"Kiran Deshpande Venkataraman", 70, "Kiran\xE2\x80\xA6"},     // "Kiran " would end in a space
        {"\xE2\x82\xB9" "100 Table", 50, "\xE2\x82\xB9" "100\xE2\x80\xA6"},  // the rupee sign is one character
        {"Asha", 5, "\xE2\x80\xA6"},                                   // nothing fits: the ellipsis alone
        {"", 0, ""},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.text + " in " + std::to_string(c.width));
        EXPECT_EQ(engine::ellipsize(c.text, c.width, tenPerCharacter), c.shown);
        EXPECT_LE(tenPerCharacter(engine::ellipsize(c.text, c.width, tenPerCharacter)), std::max(c.width, 10.0f));
    }
}

TEST(TextFit, TheCutNeverSplitsACharacter) {
    std::string rupees;
    for (int i = 0; i < 8; ++i) rupees += "\xE2\x82\xB9";
    for (float width = 10; width < 90; width += 3) {
        auto cut = engine::ellipsisCut(rupees, width, tenPerCharacter);
        EXPECT_EQ(cut % 3, 0u) << width;
    }
}

TEST(TextFit, LayoutSetsOverflowAndLineLimit) {
    engine::Text wrapped, oneLine, twoLines;
    wrapped.setParams({{"text", "a"}});
    oneLine.setParams({{"overflow", "ellipsis"}});
    twoLines.setParams({{"overflow", "ellipsis"}, {"maxLines", 2}});
    EXPECT_EQ(wrapped.lineLimit(), 0);
    EXPECT_EQ(oneLine.lineLimit(), 1);
    EXPECT_EQ(twoLines.lineLimit(), 2);
    engine::Text bad;
    EXPECT_THROW(bad.setParams({{"overflow", "clip"}}), engine::LayoutError);
}
