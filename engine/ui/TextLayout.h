#pragma once
// Lays styled characters out in a rectangle: line breaks at "\n", wrapping at spaces and
// between CJK characters (a word too long for a line is cut), alignment, and glyph quads.
#include "engine/ui/Font.h"
#include "engine/ui/Rect.h"
#include "engine/ui/RichText.h"
#include "engine/ui/UIMesh.h"

#include <vector>

namespace engine {

enum class TextAnchor {
    UpperLeft = 0, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

struct TextSettings {
    int fontSize = 14;           // canvas units
    float pixelsPerUnit = 1.f;   // glyphs are rasterised at fontSize * pixelsPerUnit pixels
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;
    float lineSpacing = 1.f;
};

class TextLayout {
public:
    struct Line {
        size_t begin = 0, end = 0; // characters [begin, end), trailing spaces excluded
        float width = 0, height = 0, ascent = 0;
    };

    // Breaks `chars` into lines for `width` (ignored without wrapping).
    void Layout(Font& font, const std::vector<StyledChar>& chars, const TextSettings& s, float width);
    // Emits glyph quads for the last layout, aligned in `rect`. False when the atlas was
    // cleared meanwhile (lay out again).
    bool Emit(Font& font, const std::vector<StyledChar>& chars, const TextSettings& s, const Rect& rect, UIMesh& mesh);

    const std::vector<Line>& Lines() const { return lines_; }
    float Width() const;  // widest line
    float Height() const; // all lines

private:
    float Advance(Font& font, const StyledChar& c, const TextSettings& s);
    std::vector<Line> lines_;
    std::vector<float> advances_;
};

} // namespace engine
