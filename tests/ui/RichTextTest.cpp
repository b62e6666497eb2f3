/*
 * Parses marked-up strings and compares the visible characters, their boldness and their colours
 * with what the tags ask for. Recognised tags vanish and change the style of what follows until
 * they close; malformed, unknown or unmatched ones stay as ordinary text.
 */
#include "engine/ui/RichText.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {
// Bold and colors have one entry per character, but text is UTF-8: "车库" is six bytes in text and
// two entries in the others. Index by character only when the text is ASCII.
struct Styled {
    std::string text;     // visible characters, UTF-8
    std::string bold;     // '1' per bold character
    std::vector<Color> colors;
};

Styled Styles(const std::string& markup, bool rich = true) {
    std::vector<StyledChar> chars;
    RichText::Parse(markup, Color::White(), false, rich, chars);
    Styled s;
    for (auto& c : chars) {
        RichText::AppendUtf8(s.text, c.code);
        s.bold += c.bold ? '1' : '0';
        s.colors.push_back(c.color);
    }
    return s;
}

const Color kWhite = Color::White();
} // namespace

TEST(RichText, TagsChangeStyleAndDisappear) {
    struct Case {
        std::string markup, text, bold;
    };
    const Case cases[] = {
        {"车库", "车库", "00"},
        {"<b>开始</b>比赛", "开始比赛", "1100"},
        {"a<b>b<b>c</b>d</b>e", "abcde", "01110"},   // nesting
        {"<b>open to the end", "open to the end", "111111111111111"},
        {"x</b>y", "x</b>y", "000000"},               // closes nothing: kept as written
        {"<foo>z", "<foo>z", "000000"},               // unknown tag: kept
        {"1 < 2 > 0", "1 < 2 > 0", "000000000"},
        {"<color=#12>q</color>", "<color=#12>q</color>", std::string(20, '0')},
        {"<i>it</i><size=30>big</size>", "itbig", "00000"},
    };
    // In the nesting case the first closing tag ends just the inner bold, so d is still bold and e
    // is not. The bad colour keeps its closing tag too: 11 + 1 + 8 = 20 plain characters.
    for (auto& c : cases) {
        SCOPED_TRACE(c.markup);
        Styled s = Styles(c.markup);
        EXPECT_EQ(s.text, c.text);
        EXPECT_EQ(s.bold, c.bold);
    }
}

TEST(RichText, ColoursWithAndWithoutAlphaNestAndRestore) {
    Styled s = Styles("a<color=#ff000080>b<color=#00ff00>c</color>d</color>e");
    ASSERT_EQ(s.text, "abcde");
    EXPECT_EQ(s.colors[0], kWhite);
    EXPECT_NEAR(s.colors[1].r, 1.f, 1e-6f);
    // The last two digits are alpha: hex 80 is 128 of 255.
    EXPECT_NEAR(s.colors[1].a, 128.f / 255.f, 1e-6f);
    EXPECT_EQ(s.colors[2], Color(0, 1, 0, 1));
    EXPECT_NEAR(s.colors[3].a, 128.f / 255.f, 1e-6f); // back to the outer colour
    EXPECT_EQ(s.colors[4], kWhite);

    Color named;
    EXPECT_TRUE(RichText::ParseColor("red", named));
    EXPECT_EQ(named, Color(1, 0, 0, 1));
    // Letters past f are not hex digits, so the parse fails.
    EXPECT_FALSE(RichText::ParseColor("#gg0000", named));
    EXPECT_EQ(Styles("<color=\"#0000ff\">q</color>").colors[0], Color(0, 0, 1, 1));
}

TEST(RichText, PlainModeAndStripping) {
    EXPECT_EQ(Styles("<b>x</b>", false).text, "<b>x</b>");
    EXPECT_EQ(RichText::StripTags("<color=#ffcc00>速度</color> <b>120</b> km/h"), "速度 120 km/h");
    // Broken UTF-8 reads as a replacement character instead of derailing the rest.
    EXPECT_EQ(Styles("a\xE8\xBD" "b").text, "a\xEF\xBF\xBD" "b");
}
