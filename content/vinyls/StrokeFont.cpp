/*
 * Turns characters into drawable shapes from a compact table of polylines kept as text. The text
 * is parsed once, on the first lookup, into a map that later lookups share and nobody changes
 * afterwards. Building a glyph looks up its strokes, moves them from grid units into picture
 * space, strokes each one separately and joins the results into one shape.
 */
#include "content/vinyls/StrokeFont.h"

#include <array>
#include <cstdio>
#include <map>
#include <sstream>

namespace content {
namespace {
// "x,y x,y|x,y ..." : points of each stroke, strokes split by '|'.
struct GlyphDef {
    char c;
    const char* strokes;
};
constexpr GlyphDef kGlyphs[] = {
    {'0', "1,0 3,0 4,1 4,5 3,6 1,6 0,5 0,1 1,0|1,1 3,5"},
    {'1', "1,5 2,6 2,0|1,0 3,0"},
    {'2', "0,5 1,6 3,6 4,5 4,4 0,0 4,0"},
    {'3', "0,6 4,6 2,4 3,4 4,3 4,1 3,0 1,0 0,1"},
    {'4', "3,0 3,6 0,2 4,2"},
    {'5', "4,6 0,6 0,3 3,3 4,2 4,1 3,0 0,0"},
    {'6', "3,6 1,6 0,5 0,1 1,0 3,0 4,1 4,2 3,3 0,3"},
    {'7', "0,6 4,6 1,0"},
    {'8', "1,3 0,4 0,5 1,6 3,6 4,5 4,4 3,3 1,3 0,2 0,1 1,0 3,0 4,1 4,2 3,3"},
    {'9', "4,3 1,3 0,4 0,5 1,6 3,6 4,5 4,1 3,0 1,0"},
    {'A', "0,0 0,4 2,6 4,4 4,0|0,2 4,2"},
    {'B', "0,0 0,6 3,6 4,5 4,4 3,3 0,3|3,3 4,2 4,1 3,0 0,0"},
    {'C', "4,5 3,6 1,6 0,5 0,1 1,0 3,0 4,1"},
    {'D', "0,0 0,6 2,6 4,4 4,2 2,0 0,0"},
    {'E', "4,6 0,6 0,0 4,0|0,3 3,3"},
    {'F', "4,6 0,6 0,0|0,3 3,3"},
    {'G', "4,5 3,6 1,6 0,5 0,1 1,0 3,0 4,1 4,3 2,3"},
    {'H', "0,0 0,6|4,0 4,6|0,3 4,3"},
    {'I', "1,6 3,6|2,6 2,0|1,0 3,0"},
    {'J', "4,6 4,1 3,0 1,0 0,1"},
    {'K', "0,0 0,6|4,6 0,2|1,3 4,0"},
    {'L', "0,6 0,0 4,0"},
    {'M', "0,0 0,6 2,3 4,6 4,0"},
    {'N', "0,0 0,6 4,0 4,6"},
    {'O', "1,0 3,0 4,1 4,5 3,6 1,6 0,5 0,1 1,0"},
    {'P', "0,0 0,6 3,6 4,5 4,4 3,3 0,3"},
    {'Q', "1,0 3,0 4,1 4,5 3,6 1,6 0,5 0,1 1,0|2,2 4,0"},
    {'R', "0,0 0,6 3,6 4,5 4,4 3,3 0,3|2,3 4,0"},
    {'S', "4,5 3,6 1,6 0,5 0,4 1,3 3,3 4,2 4,1 3,0 1,0 0,1"},
    {'T', "0,6 4,6|2,6 2,0"},
    {'U', "0,6 0,1 1,0 3,0 4,1 4,6"},
    {'V', "0,6 2,0 4,6"},
    {'W', "0,6 1,0 2,3 3,0 4,6"},
    {'X', "0,0 4,6|0,6 4,0"},
    {'Y', "0,6 2,3 4,6|2,3 2,0"},
    {'Z', "0,6 4,6 0,0 4,0"},
    {'!', "2,6 2,2|2,0 2,0"},
    {'?', "0,5 1,6 3,6 4,5 4,4 2,3 2,2|2,0 2,0"},
    {'+', "2,1 2,5|0,3 4,3"},
    {'#', "1,0 1,6|3,0 3,6|0,2 4,2|0,4 4,4"},
    {'&', "4,0 1,4 1,5 2,6 3,5 3,4 0,2 0,1 1,0 2,0 4,2"},
    {'%', "0,0 4,6|0,6 0,5 1,5 1,6 0,6|3,0 3,1 4,1 4,0 3,0"},
    {'$', "4,5 3,5.5 1,5.5 0,4.5 1,3 3,3 4,1.5 3,0.5 1,0.5 0,1|2,6 2,0"},
    {'*', "2,1 2,5|0,2 4,4|0,4 4,2"},
    {'=', "0,2 4,2|0,4 4,4"},
    {'<', "4,6 0,3 4,0"},
    {'>', "0,6 4,3 0,0"},
    {'^', "0,2 2,6 4,2"},
    {'/', "0,0 4,6"},
    {'@', "3,2 2,2 1.5,3 2,4 3,4 3,1.5 4,2 4,5 3,6 1,6 0,5 0,1 1,0 4,0"},
};

std::map<char, GlyphStrokes> Parse() {
    std::map<char, GlyphStrokes> out;
    for (const auto& g : kGlyphs) {
        // Starts with one empty stroke so that back() is valid before the first '|' is met.
        GlyphStrokes strokes(1);
        std::string s = g.strokes;
        size_t i = 0;
        while (i < s.size()) {
            if (s[i] == '|') {
                strokes.emplace_back();
                ++i;
                continue;
            }
            if (s[i] == ' ') {
                ++i;
                continue;
            }
            float x = 0, y = 0;
            int used = 0;
            // %n stores how many characters the pair took: "1,0 3,0" gives x 1, y 0 and used 3,
            // which leaves i on the space. If the pair does not match in full, used stays 0 and i
            // moves on by one, so the loop still ends.
            std::sscanf(s.c_str() + i, "%f,%f%n", &x, &y, &used);
            strokes.back().push_back(V2(x, y));
            i += size_t(used > 0 ? used : 1);
        }
        out[g.c] = std::move(strokes);
    }
    return out;
}
} // namespace

const GlyphStrokes& Glyph(char c) {
    static const std::map<char, GlyphStrokes> table = Parse();
    // Static because the function returns a reference, which must outlive the call.
    static const GlyphStrokes none;
    auto it = table.find(c);
    return it == table.end() ? none : it->second;
}

Shape GlyphShape(char c, V2 centre, float height, float radius) {
    // The grid is 6 high with its middle at (2, 3). For height 0.7, k is about 0.117 and the
    // corner (4, 6) lands 0.233 right of and 0.35 above the centre. The stroke's half-width comes
    // on top of that, so the ink reaches `radius` beyond the box.
    float k = height / 6.f;
    Shape out;
    bool first = true;
    for (const auto& stroke : Glyph(c)) {
        std::vector<V2> pts;
        for (V2 g : stroke) pts.push_back(centre + (g - V2(2, 3)) * k);
        // A lone point is doubled into a zero-length segment, the same form the table uses for
        // dots such as "2,0 2,0".
        if (pts.size() == 1) pts.push_back(pts[0]);
        Shape s = StrokeShape(std::move(pts), radius, radius);
        out = first ? std::move(s) : Union(std::move(out), std::move(s));
        first = false;
    }
    // A character without strokes gives a circle of radius zero at the centre instead of a default
    // Shape.
    if (first) out = CircleShape(centre, 0.f);
    return out;
}

const std::string& SymbolGlyphs() {
    // DrawLetters indexes this string with 0..13 after the 26 letters, so it needs at least 14
    // characters, and each needs an entry in kGlyphs to show up.
    static const std::string s = "!?+#&%$*=<>^/@";
    return s;
}

} // namespace content
