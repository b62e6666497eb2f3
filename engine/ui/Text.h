#pragma once
// A label: UTF-8 text in the interface font (Chinese by default), with rich-text markup,
// line breaks, wrapping and alignment inside its rect. Glyphs are rasterised at the screen's
// pixel size, so text stays sharp on every screen.
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextLayout.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class Text : public Graphic {
public:
    enum class FontStyle { Normal = 0, Bold = 1 };
    enum class WrapMode { Wrap = 0, Overflow = 1 };

    std::string text;
    std::shared_ptr<Font> font; // nullptr: Font::Default()
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    WrapMode horizontalOverflow = WrapMode::Wrap;
    float lineSpacing = 1.f;
    bool supportRichText = true;

    Text() { raycastTarget = false; }
    Text(const Text& other);

    Font* ActiveFont() const;
    // Size the text needs at the current canvas scale (unwrapped width; height when wrapped
    // at the rect's width).
    float PreferredWidth();
    float PreferredHeight();

    TextureAsset* MainTexture() const override;
    void PopulateMesh(UIMesh& mesh, const Rect& rect, float pixelsPerUnit) override;
    bool SnapsToPixels() const override { return true; }

private:
    float CurrentPixelsPerUnit() const;
    TextSettings Settings(float pixelsPerUnit) const;

    // What the cached mesh was built from.
    struct Key {
        std::string text;
        const Font* font = nullptr;
        std::uint32_t generation = 0;
        int fontSize = 0;
        FontStyle style = FontStyle::Normal;
        TextAnchor alignment = TextAnchor::UpperLeft;
        WrapMode wrap = WrapMode::Wrap;
        float lineSpacing = 0, pixelsPerUnit = 0;
        bool rich = true;
        Color color;
        Rect rect;
        bool operator==(const Key&) const = default;
    };
    Key built_;
    UIMesh cached_;
    std::vector<StyledChar> chars_;
    TextLayout layout_;
};

} // namespace engine
