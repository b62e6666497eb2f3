/*
 * Opens font faces through FreeType and serves glyphs from a shared atlas texture. GetGlyph looks
 * in the cache first; on a miss it sets the face size, renders the glyph, finds room with Pack,
 * copies the coverage into the atlas and caches the result. When Pack finds no room, the whole
 * atlas and cache are dropped and filling starts again, so glyph references and UVs taken earlier
 * hold only while Generation() stays the same. The default font is chosen by a fontconfig search
 * that runs once.
 */
#include "engine/ui/Font.h"

#include "engine/core/Log.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cstring>

namespace engine {
namespace {
constexpr int kAtlasSize = 1024;

// Started on first use and shared by all faces. A failed start is remembered as null, which makes
// each later Load return nullptr.
FT_Library Library() {
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) Log::Error("FreeType could not start");
        return l;
    }();
    return lib;
}

// The character takes bits 0 to 31, the size bits 32 to 47 and bold bit 48, so 'A' at 16 pixels in
// bold gives 0x1001000000041. GetGlyph clamps the size to 512, well inside its 16 bits.
std::uint64_t Key(char32_t c, int size, bool bold) {
    return std::uint64_t(c) | (std::uint64_t(size & 0xffff) << 32) | (std::uint64_t(bold) << 48);
}
} // namespace

// Owns the FreeType handle, so an early return from Load needs no cleanup of its own.
struct Font::Face {
    FT_Face face = nullptr;
    ~Face() {
        if (face) FT_Done_Face(face);
    }
};

// Defined here because Face is incomplete in the header and unique_ptr needs the full type to
// delete it.
Font::~Font() = default;

std::shared_ptr<Font> Font::Load(const std::string& path, int faceIndex) {
    FT_Library lib = Library();
    if (!lib) return nullptr;
    auto face = std::make_unique<Face>();
    if (FT_New_Face(lib, path.c_str(), faceIndex, &face->face) != 0) {
        Log::Error("font could not be loaded: " + path);
        return nullptr;
    }
    std::shared_ptr<Font> f(new Font());
    f->face_ = std::move(face);
    // FreeType leaves the family name null when the file gives none, and a std::string cannot be
    // built from null.
    f->family_ = f->face_->face->family_name ? f->face_->face->family_name : "";
    f->atlas_ = Texture::Create(kAtlasSize, kAtlasSize);
    f->atlas_->name = "font atlas " + f->family_;
    f->atlas_->SetWrap(WrapMode::Clamp);
    f->ClearAtlas();
    return f;
}

std::string Font::FindCJKFontFile(int& faceIndex) {
    faceIndex = 0;
    if (!FcInit()) return {};
    // ":lang=zh" alone can rank a Latin face first; ask for a sans face covering Chinese and
    // check it really holds the glyphs.
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif:lang=zh-cn"));
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result;
    FcFontSet* set = FcFontSort(nullptr, pat, FcFalse, nullptr, &result);
    std::string path;
    if (set) {
        // The set is sorted best match first, so the loop ends at the first face that passes the
        // checks.
        for (int i = 0; i < set->nfont && path.empty(); ++i) {
            FcCharSet* cs = nullptr;
            FcChar8* file = nullptr;
            if (FcPatternGetCharSet(set->fonts[i], FC_CHARSET, 0, &cs) != FcResultMatch) continue;
            if (!FcCharSetHasChar(cs, 0x8F66) || !FcCharSetHasChar(cs, 0x8D5B) || !FcCharSetHasChar(cs, 'A')) continue;
            if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch) continue;
            int index = 0;
            FcPatternGetInteger(set->fonts[i], FC_INDEX, 0, &index);
            // The file name belongs to the font set, so it is copied before the set is destroyed.
            path = reinterpret_cast<const char*>(file);
            faceIndex = index;
        }
        FcFontSetDestroy(set);
    }
    FcPatternDestroy(pat);
    // Fontconfig is wanted for this one search only: free its configuration and caches now
    // rather than hold them for the life of the program.
    FcFini();
    return path;
}

std::shared_ptr<Font> Font::Default() {
    // An empty result is kept too: after a failed search, later calls return nullptr without
    // searching again.
    static std::shared_ptr<Font> font = [] {
        int index = 0;
        std::string path = FindCJKFontFile(index);
        if (path.empty()) {
            Log::Error("no font with Chinese glyphs was found (install fonts-wqy-microhei)");
            return std::shared_ptr<Font>();
        }
        return Load(path, index);
    }();
    return font;
}

bool Font::HasCharacter(char32_t c) const { return FT_Get_Char_Index(face_->face, FT_ULong(c)) != 0; }

// The face holds one current size, shared by the metrics and glyph loading, so each user sets it
// before reading. A width of 0 tells FreeType to use the height for both.
void Font::SetSize(int pixelSize) {
    if (pixelSize == currentSize_) return;
    FT_Set_Pixel_Sizes(face_->face, 0, FT_UInt(pixelSize));
    currentSize_ = pixelSize;
}

float Font::Ascender(int pixelSize) {
    SetSize(std::max(pixelSize, 1));
    // FreeType metrics count 64ths of a pixel: 960 means 15 pixels.
    return float(face_->face->size->metrics.ascender) / 64.f;
}

float Font::Descender(int pixelSize) {
    SetSize(std::max(pixelSize, 1));
    return float(face_->face->size->metrics.descender) / 64.f;
}

float Font::LineHeight(int pixelSize) {
    SetSize(std::max(pixelSize, 1));
    return float(face_->face->size->metrics.height) / 64.f;
}

// Empty texels are white like the glyphs, so only alpha varies across the texture. Raising the
// generation tells holders of old UVs that they no longer point at their glyphs.
void Font::ClearAtlas() {
    atlas_->Fill(Color(1, 1, 1, 0));
    glyphs_.clear();
    shelfX_ = shelfY_ = 1;
    shelfH_ = 0;
    ++generation_;
}

// Fills shelves from left to right with a one-pixel gap around glyphs; a shelf is as high as its
// tallest glyph. A first glyph of 10 by 12 lands at (1, 1), the next starts at x = 12, and if
// nothing taller follows, the next shelf starts at y = 14.
bool Font::Pack(int w, int h, int& x, int& y) {
    if (w + 2 > kAtlasSize || h + 2 > kAtlasSize) return false;
    if (shelfX_ + w + 1 > kAtlasSize) { // next shelf
        shelfY_ += shelfH_ + 1;
        shelfX_ = 1;
        shelfH_ = 0;
    }
    if (shelfY_ + h + 1 > kAtlasSize) return false;
    x = shelfX_;
    y = shelfY_;
    shelfX_ += w + 1;
    shelfH_ = std::max(shelfH_, h);
    return true;
}

const Glyph& Font::GetGlyph(char32_t c, int pixelSize, bool bold) {
    pixelSize = std::clamp(pixelSize, 1, 512);
    std::uint64_t key = Key(c, pixelSize, bold);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;

    SetSize(pixelSize);
    Glyph g;
    FT_Face face = face_->face;
    FT_UInt index = FT_Get_Char_Index(face, FT_ULong(c));
    // Embedded bitmaps are refused so that scalable faces give an outline, which the emboldening
    // below needs.
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) == 0) {
        FT_GlyphSlot slot = face->glyph;
        FT_Pos strength = 0;
        if (bold && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
            // The face has one weight; bold is drawn by thickening the outline.
            strength = FT_Pos(std::max(1.f, pixelSize / 18.f) * 64.f);
            // Strength is in 64ths of a pixel: 36 pixels gives 128, or 2 pixels, and sizes up to
            // 18 give 1 pixel. Height grows by half as much as width.
            FT_Outline_EmboldenXY(&slot->outline, strength, strength / 2);
        }
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0) {
            const FT_Bitmap& bm = slot->bitmap;
            g.width = int(bm.width);
            g.height = int(bm.rows);
            g.bearingX = slot->bitmap_left;
            g.bearingY = slot->bitmap_top;
            // The advance grows with the thickened outline, so bold letters do not crowd each
            // other.
            g.advance = float(slot->advance.x + strength) / 64.f;
            int x = 0, y = 0;
            // A space has no bitmap: it takes no atlas room but keeps its advance.
            if (g.width > 0 && g.height > 0) {
                if (!Pack(g.width, g.height, x, y)) {
                    // Clearing also empties the cache, so the new glyph must be inserted after
                    // this point, as the last line does.
                    ClearAtlas();
                    Pack(g.width, g.height, x, y);
                }
                auto px = atlas_->Pixels32();
                // FreeType rows run top-down; the atlas counts rows from the bottom.
                for (int row = 0; row < g.height; ++row) {
                    const unsigned char* src = bm.buffer + row * bm.pitch;
                    // With y = 1 and a height of 10, row 0 goes to atlas row 10 and row 9 to atlas
                    // row 1.
                    int ty = y + g.height - 1 - row;
                    for (int col = 0; col < g.width; ++col)
                        px[size_t(ty) * kAtlasSize + size_t(x + col)] = Color32{255, 255, 255, src[col]};
                }
                atlas_->MarkChanged();
                g.uvMin = Vec2(float(x) / kAtlasSize, float(y) / kAtlasSize);
                g.uvMax = Vec2(float(x + g.width) / kAtlasSize, float(y + g.height) / kAtlasSize);
            }
        }
    }
    // A glyph that failed to load or render is cached as a blank, so it is not tried again on each
    // call. Map references survive later insertions, but not ClearAtlas.
    return glyphs_.emplace(key, g).first->second;
}

} // namespace engine
