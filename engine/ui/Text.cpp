/*
 * Turns a string into styled characters, lays them out and keeps the resulting quads in cached_,
 * rebuilding them only when something recorded in built_ differs. PopulateMesh, PreferredWidth and
 * PreferredHeight share chars_ and layout_ as working storage, so the two measuring calls reset
 * built_ to force a rebuild at the next draw.
 */
#include "engine/ui/Text.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// Copies the base and the settings only. The mesh, its key and the working buffers start empty, so
// the copy builds its own mesh when first drawn.
Text::Text(const Text& o)
    : Graphic(o), text(o.text), font(o.font), fontSize(o.fontSize), fontStyle(o.fontStyle), alignment(o.alignment),
      horizontalOverflow(o.horizontalOverflow), lineSpacing(o.lineSpacing), supportRichText(o.supportRichText) {}

Font* Text::ActiveFont() const {
    if (font) return font.get();
    static std::shared_ptr<Font> fallback = Font::Default();
    return fallback.get();
}

TextureAsset* Text::MainTexture() const {
    Font* f = ActiveFont();
    return f ? f->Atlas().get() : nullptr;
}

float Text::CurrentPixelsPerUnit() const {
    Canvas* c = GetCanvas();
    return c ? c->ScaleFactor() : 1.f;
}

TextSettings Text::Settings(float ppu) const {
    TextSettings s;
    s.fontSize = fontSize;
    s.pixelsPerUnit = ppu > 0 ? ppu : 1.f;
    s.alignment = alignment;
    s.wrap = horizontalOverflow == WrapMode::Wrap;
    s.lineSpacing = lineSpacing;
    return s;
}

void Text::PopulateMesh(UIMesh& mesh, const Rect& rect, float ppu) {
    Font* f = ActiveFont();
    if (!f || text.empty()) return;
    // Baked into the quads, so a change of the drawn colour rebuilds the mesh.
    const Color drawColor = DrawColor();
    // Compared field by field: building a key would copy the string every frame.
    bool same = built_.text == text && built_.font == f && built_.generation == f->Generation() &&
                built_.fontSize == fontSize && built_.style == fontStyle && built_.alignment == alignment &&
                built_.wrap == horizontalOverflow && built_.lineSpacing == lineSpacing && built_.pixelsPerUnit == ppu &&
                built_.rich == supportRichText && built_.color == drawColor && built_.rect == rect;
    if (!same) {
        TextSettings s = Settings(ppu);
        // If the atlas is cleared while quads are emitted, the texture coordinates already taken
        // are stale, so everything is laid out and emitted once more.
        for (int attempt = 0; attempt < 2; ++attempt) {
            RichText::Parse(text, drawColor, fontStyle == FontStyle::Bold, supportRichText, chars_);
            layout_.Layout(*f, chars_, s, rect.width);
            cached_.Clear();
            if (layout_.Emit(*f, chars_, s, rect, cached_)) break;
        }
        built_ = Key{text, f, f->Generation(), fontSize, fontStyle, alignment, horizontalOverflow, lineSpacing, ppu,
                     supportRichText, drawColor, rect};
    }
    mesh.vertices.insert(mesh.vertices.end(), cached_.vertices.begin(), cached_.vertices.end());
    // Cached indices count from this text's first vertex: with 100 vertices already in the mesh,
    // index 3 becomes 103.
    std::uint32_t base = std::uint32_t(mesh.vertices.size() - cached_.vertices.size());
    for (auto i : cached_.indices) mesh.indices.push_back(base + i);
}

float Text::PreferredWidth() {
    Font* f = ActiveFont();
    if (!f) return 0;
    TextSettings s = Settings(CurrentPixelsPerUnit());
    s.wrap = false;
    RichText::Parse(text, color, fontStyle == FontStyle::Bold, supportRichText, chars_);
    layout_.Layout(*f, chars_, s, 0);
    built_ = Key{}; // the layout no longer matches the cached mesh
    return layout_.Width();
}

float Text::PreferredHeight() {
    Font* f = ActiveFont();
    if (!f) return 0;
    auto* rt = GetRectTransform();
    TextSettings s = Settings(CurrentPixelsPerUnit());
    RichText::Parse(text, color, fontStyle == FontStyle::Bold, supportRichText, chars_);
    // Wraps at the rect's present width, so set the width before asking for the height.
    layout_.Layout(*f, chars_, s, rt ? rt->Size().x : 0.f);
    // An empty key has a null font, which can't equal the font PopulateMesh compares it with.
    built_ = Key{};
    return layout_.Height();
}

} // namespace engine
