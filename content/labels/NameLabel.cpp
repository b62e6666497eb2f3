/*
 * Paints a line of text into a bordered plate picture pixel by pixel and shows it on a two-sided
 * quad. Rebuild does the whole job and hands the mesh and material to the MeshRenderer on the same
 * object. Awake draws the first plate, and LateUpdate draws again only when the text differs from
 * the last one drawn. Changes to colours, height or pixelSize are not watched, so they need a call
 * to Rebuild.
 */
#include "content/labels/NameLabel.h"

#include "content/common/MeshBuilder.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Font.h"
#include "engine/ui/RichText.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace content {
using engine::Color;
using engine::Color32;
using engine::Vec2;
using engine::Vec3;

namespace {
constexpr int kMaxPictureWidth = 1024;

// `a` is the glyph's coverage: 0 keeps dst, 1 gives src. Both `a` and the channels of src must lie
// in 0..1 or the cast to a byte wraps. A channel of 20 under white at 0.5 gives 20 + 235 * 0.5 =
// 137.5, stored as 138.
Color32 Blend(Color32 dst, const Color& src, float a) {
    auto mix = [a](std::uint8_t d, float s) { return std::uint8_t(std::lround(float(d) + (s * 255.f - float(d)) * a)); };
    return {mix(dst.r, src.r), mix(dst.g, src.g), mix(dst.b, src.b), 255};
}

// Both faces of a w × h plate in the object's x-y plane; each face shows the picture unmirrored.
std::shared_ptr<engine::Mesh> PlateMesh(float w, float h) {
    MeshBuilder b;
    int sub = b.Sub("name_label");
    for (int side = 0; side < 2; ++side) {
        Vec3 n(0, 0, side == 0 ? -1.f : 1.f);
        // Seen from +z, x runs the other way, so that side flips u.
        auto v = [&](float x, float y) {
            float u = x / w + 0.5f;
            return b.Vertex({x, y, 0}, n, {side == 0 ? u : 1.f - u, y / h + 0.5f});
        };
        b.Quad(sub, v(-w / 2, -h / 2), v(w / 2, -h / 2), v(w / 2, h / 2), v(-w / 2, h / 2), n);
    }
    return b.Build("name");
}
} // namespace

// The picture, material and built state are left out, so a copy draws its own; with a shared
// material, rebuilding one label would change the other's picture.
NameLabel::NameLabel(const NameLabel& o)
    : engine::Component(o), text(o.text), textColor(o.textColor), plateColor(o.plateColor),
      borderColor(o.borderColor), height(o.height), pixelSize(o.pixelSize) {}

void NameLabel::Awake() { Rebuild(); }

void NameLabel::LateUpdate() {
    // An empty text equals the initial built_, so the flag is what gets an empty plate drawn.
    if (!everBuilt_ || text != built_) Rebuild();
}

void NameLabel::Rebuild() {
    built_ = text;
    everBuilt_ = true;
    int px = std::max(pixelSize, 8);
    std::vector<char32_t> chars;
    // No step in the loop header: DecodeUtf8 moves i past each character.
    for (size_t i = 0; i < text.size();) chars.push_back(engine::RichText::DecodeUtf8(text, i));

    auto font = engine::Font::Default();
    if (!font) engine::Log::Warning("NameLabel: no font, the label shows an empty plate");
    float ascent = font ? font->Ascender(px) : float(px) * 0.8f;
    float descent = font ? font->Descender(px) : -float(px) * 0.2f;
    float textWidth = 0;
    if (font)
        for (char32_t c : chars) textWidth += font->GetGlyph(c, px, true).advance;
    int pad = px / 2;
    int H = int(std::ceil(ascent - descent)) + pad;
    // At least twice as wide as high, so short names still get a plate. Without a font at 40 px, H
    // is 40 + 20 = 60 and W is 120. The clamp needs H * 2 to stay within kMaxPictureWidth.
    int W = std::clamp(int(std::ceil(textWidth)) + 2 * pad, H * 2, kMaxPictureWidth);

    picture_ = engine::Texture::Create(W, H, true);
    picture_->name = "name_label";
    picture_->SetWrap(engine::WrapMode::Clamp);
    picture_->SetFilter(engine::FilterMode::Trilinear);
    auto pixels = picture_->Pixels32();
    int border = std::max(2, px / 16);
    Color32 plate = Color32::From(plateColor), edge = Color32::From(borderColor);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            bool onBorder = x < border || y < border || x >= W - border || y >= H - border;
            pixels[size_t(y) * size_t(W) + size_t(x)] = onBorder ? edge : plate;
        }
    if (font) {
        // Glyphs are copied out of the font's atlas one by one, straight after asking for each,
        // since asking for a new glyph may clear the atlas.
        float pen = 0.5f * float(W) - 0.5f * textWidth;
        // Centres the span from descent to ascent: with 32, -8 and H 60 the baseline is 30 - 12 =
        // 18, leaving 10 rows on either side.
        float baseline = 0.5f * float(H) - 0.5f * (ascent + descent);
        for (char32_t c : chars) {
            const engine::Glyph& g = font->GetGlyph(c, px, true);
            const engine::Texture& atlas = *font->Atlas();
            int ax = int(std::lround(g.uvMin.x * float(atlas.Width())));
            int ay = int(std::lround(g.uvMin.y * float(atlas.Height())));
            int x0 = int(std::lround(pen)) + g.bearingX;
            int y0 = int(std::lround(baseline)) + g.bearingY - g.height;
            for (int row = 0; row < g.height; ++row)
                for (int col = 0; col < g.width; ++col) {
                    int x = x0 + col, y = y0 + row;
                    // Keeps the border whole and the index inside the picture. Text wider than the
                    // plate starts at a negative pen and loses both ends.
                    if (x < border || y < border || x >= W - border || y >= H - border) continue;
                    float a = float(atlas.GetPixel32(ax + col, ay + row).a) / 255.f;
                    if (a <= 0.f) continue;
                    Color32& d = pixels[size_t(y) * size_t(W) + size_t(x)];
                    d = Blend(d, textColor, a);
                }
            pen += g.advance;
        }
    }
    picture_->MarkChanged();

    width_ = height * float(W) / float(H);
    // The material is kept across rebuilds; only its picture is replaced.
    if (!material_) material_ = engine::Material::Create("Unlit", "name_label");
    material_->SetMainTexture(picture_);
    if (auto* r = GetObject() ? GetObject()->GetComponent<engine::MeshRenderer>() : nullptr) {
        r->mesh = PlateMesh(width_, height);
        r->SetSharedMaterial(material_);
    }
}

// Rebuild looks for the renderer beside the label, so the template carries both.
std::unique_ptr<engine::Object> MakeNameLabelTemplate() {
    auto root = engine::Object::CreateTemplate("name");
    root->AddComponent<engine::MeshRenderer>();
    root->AddComponent<NameLabel>();
    return root;
}

void RegisterNameLabelResource() {
    engine::Resources::Register("name", [](const std::string&) -> std::shared_ptr<engine::Resource> {
        return std::make_shared<engine::ObjectTemplate>(MakeNameLabelTemplate());
    });
}

} // namespace content
