#pragma once
// Our own stroke font: each glyph is a few polylines on a 4 × 6 grid (x 0..4, y 0..6, y up).
#include "content/common/Raster.h"

#include <string>
#include <vector>

namespace content {

using GlyphStrokes = std::vector<std::vector<V2>>;

// Strokes of a character in grid units; empty for characters the font lacks.
const GlyphStrokes& Glyph(char c);
// The glyph stroked with half-width `radius` (unit space), fitted into a box of `height`
// with its centre at `centre`.
Shape GlyphShape(char c, V2 centre, float height, float radius);
// The characters the letters pack shows after A-Z.
const std::string& SymbolGlyphs();

} // namespace content
