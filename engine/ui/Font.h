#pragma once
// A FreeType font face with a glyph atlas: glyphs are rasterised on first use at the pixel size
// asked for (regular or emboldened) into one RGBA texture (white, coverage in alpha). When the
// atlas fills up it is cleared and Generation() changes, so cached text lays itself out again.
#include "engine/core/Resources.h"
#include "engine/render/Texture.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

namespace engine {

struct Glyph {
    Vec2 uvMin{0.f}, uvMax{0.f};
    int width = 0, height = 0;     // bitmap pixels
    int bearingX = 0, bearingY = 0; // pen to the bitmap's left and top edges, pixels
    float advance = 0;              // pixels
};

class Font : public Resource {
public:
    ~Font() override;
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // nullptr (and a logged error) when the file is missing or not a font.
    static std::shared_ptr<Font> Load(const std::string& path, int faceIndex = 0);
    // The interface font: a sans-serif face with simplified Chinese found through fontconfig
    // (WenQuanYi Micro Hei on Debian). Loaded once; nullptr if the system has none.
    static std::shared_ptr<Font> Default();
    // Path and face index of that font, or an empty path.
    static std::string FindCJKFontFile(int& faceIndex);

    const std::string& FamilyName() const { return family_; }
    bool HasCharacter(char32_t c) const;
    // The glyph at `pixelSize`; a missing character gives the face's empty-box glyph.
    const Glyph& GetGlyph(char32_t c, int pixelSize, bool bold = false);
    // Line metrics at `pixelSize`, in pixels (descender is negative).
    float Ascender(int pixelSize);
    float Descender(int pixelSize);
    float LineHeight(int pixelSize);

    const std::shared_ptr<Texture>& Atlas() const { return atlas_; }
    std::uint32_t Generation() const { return generation_; }

private:
    Font() = default;
    void SetSize(int pixelSize);
    bool Pack(int w, int h, int& x, int& y);
    void ClearAtlas();

    struct Face;
    std::unique_ptr<Face> face_;
    std::string family_;
    std::shared_ptr<Texture> atlas_;
    std::unordered_map<std::uint64_t, Glyph> glyphs_;
    std::uint32_t generation_ = 1;
    int currentSize_ = 0;
    int shelfX_ = 1, shelfY_ = 1, shelfH_ = 0;
};

} // namespace engine
