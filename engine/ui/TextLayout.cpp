/*
 * Breaks styled characters into lines, then emits a textured quad for each glyph that has a
 * bitmap. Layout fills advances_ and lines_, and Emit reads both, so Emit must follow a Layout
 * call with the same characters and settings. Glyphs are measured in pixels and divided by
 * pixelsPerUnit, which gives widths and positions in canvas units.
 */
#include "engine/ui/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
bool IsSpace(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000; }
// Characters a line may break before or after without a space (CJK scripts, fullwidth forms).
bool IsBreakAnywhere(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF);
}
// Closing punctuation stays on the line of the character before it.
bool NoBreakBefore(char32_t c) {
    switch (c) {
    case 0x3001: case 0x3002: case 0xFF0C: case 0xFF01: case 0xFF1F: case 0xFF1A: case 0xFF1B:
    case 0xFF09: case 0x300D: case 0x300F: case '!': case '?': case ',': case '.': case ':': case ';': case ')':
        return true;
    default: return false;
    }
}
int PixelSize(const StyledChar& c, const TextSettings& s) {
    // A character's own size wins over the setting. Size 14 at 1.5 pixels per unit gives 21
    // pixels.
    int units = c.size > 0 ? c.size : s.fontSize;
    return std::max(1, int(std::lround(float(units) * s.pixelsPerUnit)));
}
} // namespace

float TextLayout::Advance(Font& font, const StyledChar& c, const TextSettings& s) {
    if (c.code == '\n') return 0;
    return font.GetGlyph(c.code, PixelSize(c, s), c.bold).advance / s.pixelsPerUnit;
}

void TextLayout::Layout(Font& font, const std::vector<StyledChar>& chars, const TextSettings& s, float width) {
    lines_.clear();
    advances_.resize(chars.size());
    for (size_t i = 0; i < chars.size(); ++i) advances_[i] = Advance(font, chars[i], s);

    // Closes the line [begin, end). Trailing spaces are left out of its width but still count
    // towards its height, because the size scan runs to the untrimmed end.
    auto finish = [&](size_t begin, size_t end) {
        Line l;
        l.begin = begin;
        l.end = end;
        while (l.end > l.begin && IsSpace(chars[l.end - 1].code)) --l.end;
        // The base size is the floor, so an empty line keeps a height and smaller markup doesn't
        // tighten a line.
        int px = std::max(1, int(std::lround(float(s.fontSize) * s.pixelsPerUnit)));
        for (size_t i = begin; i < end; ++i) px = std::max(px, PixelSize(chars[i], s));
        for (size_t i = l.begin; i < l.end; ++i) l.width += advances_[i];
        l.height = font.LineHeight(px) / s.pixelsPerUnit * s.lineSpacing;
        l.ascent = font.Ascender(px) / s.pixelsPerUnit;
        lines_.push_back(l);
    };

    size_t begin = 0;
    float x = 0;
    size_t lastBreak = 0; // a line may end before this index (0: none yet)
    for (size_t i = 0; i < chars.size(); ++i) {
        char32_t c = chars[i].code;
        if (c == '\n') {
            finish(begin, i);
            begin = i + 1;
            x = 0;
            lastBreak = 0;
            continue;
        }
        if (i > begin && !NoBreakBefore(c) && (IsSpace(chars[i - 1].code) || IsBreakAnywhere(c) ||
                                              IsBreakAnywhere(chars[i - 1].code)))
            lastBreak = i;
        // Spaces don't trigger a wrap; they may run past the edge, where finish trims them.
        // Requiring i > begin puts at least one character on each wrapped line, so the loop
        // advances even at width 0.
        if (s.wrap && !IsSpace(c) && x + advances_[i] > width + 1e-3f && i > begin) {
            // With width 50 and characters 10 wide, "ab cdef" overflows at e: the break recorded
            // at c cuts the line to "ab", and c and d carry over with x = 20. Without a recorded
            // break the word is cut at i.
            size_t cut = lastBreak > begin ? lastBreak : i;
            finish(begin, cut);
            begin = cut;
            while (begin < i && IsSpace(chars[begin].code)) ++begin;
            x = 0;
            for (size_t k = begin; k < i; ++k) x += advances_[k];
            lastBreak = 0;
        }
        x += advances_[i];
    }
    finish(begin, chars.size());
}

float TextLayout::Width() const {
    float w = 0;
    for (auto& l : lines_) w = std::max(w, l.width);
    return w;
}

float TextLayout::Height() const {
    float h = 0;
    for (auto& l : lines_) h += l.height;
    return h;
}

bool TextLayout::Emit(Font& font, const std::vector<StyledChar>& chars, const TextSettings& s, const Rect& rect,
                      UIMesh& mesh) {
    std::uint32_t generation = font.Generation();
    // Anchors are numbered row by row in threes: MiddleRight is 5, giving column 2 and row 1.
    int col = int(s.alignment) % 3, row = int(s.alignment) / 3;
    float total = Height();
    // y points up, so this is the upper edge of the text block and moves down line by line. A
    // block 40 high centred on y = 0 starts at 20.
    float top = row == 0 ? rect.YMax() : row == 1 ? rect.Center().y + total * 0.5f : rect.YMin() + total;
    float inv = 1.f / s.pixelsPerUnit;
    for (auto& l : lines_) {
        float x = col == 0 ? rect.XMin() : col == 1 ? rect.Center().x - l.width * 0.5f : rect.XMax() - l.width;
        // Half of the extra line spacing goes above the text, like the leading of print.
        float baseline = top - l.ascent - (l.height - l.height / std::max(s.lineSpacing, 1e-3f)) * 0.5f;
        for (size_t i = l.begin; i < l.end; ++i) {
            const StyledChar& c = chars[i];
            Glyph g = font.GetGlyph(c.code, PixelSize(c, s), c.bold);
            // A glyph without a bitmap adds no quad but still advances x.
            if (g.width > 0 && g.height > 0) {
                Vec2 p0(x + float(g.bearingX) * inv, baseline + float(g.bearingY - g.height) * inv);
                Vec2 p1 = p0 + Vec2(float(g.width), float(g.height)) * inv;
                mesh.AddQuad(p0, p1, g.uvMin, g.uvMax, ToColor32(c.color));
            }
            x += advances_[i];
        }
        top -= l.height;
    }
    // Fetching a glyph can clear the atlas, which would spoil coordinates taken earlier in the
    // loop.
    return font.Generation() == generation;
}

} // namespace engine
