/*
 * Turns generated vinyl images into engine textures and serves them by path. A path under
 * "Vinyls/" is either "base", a blank decal texture, or a number that goes through MakeVinylImage
 * and a pixel copy.
 */
#include "content/vinyls/VinylLibrary.h"

#include "engine/core/Resources.h"
#include "engine/render/Texture.h"

#include <charconv>
#include <string>

namespace content {
namespace {
std::shared_ptr<engine::Texture> ToTexture(const Image& img, const std::string& name) {
    auto tex = engine::Texture::Create(img.Width(), img.Height(), true);
    auto px = tex->Pixels32();
    const auto& src = img.Pixels();
    for (size_t i = 0; i < src.size(); ++i) px[i] = {src[i].r, src[i].g, src[i].b, src[i].a};
    // Must follow the pixel writes, since it flags the texture as changed.
    tex->MarkChanged();
    tex->SetWrap(engine::WrapMode::Clamp);
    tex->name = name;
    return tex;
}
} // namespace

std::shared_ptr<engine::Texture> MakeVinylTexture(int n) {
    Image img = MakeVinylImage(n);
    if (img.Empty()) return nullptr;
    return ToTexture(img, std::to_string(n));
}

std::shared_ptr<engine::Texture> MakeDecalBaseTexture() {
    auto tex = engine::Texture::Create(kDecalBaseSize, kDecalBaseSize, false);
    // Fully transparent, yet white rather than black, so blending with neighbouring texels does
    // not darken edges.
    tex->Fill(engine::Color(1, 1, 1, 0));
    tex->name = "base";
    return tex;
}

void RegisterVinylResources() {
    engine::Resources::Register("Vinyls/", [](const std::string& path) -> std::shared_ptr<engine::Resource> {
        std::string_view rest(path);
        rest.remove_prefix(7);
        if (rest == "base") return MakeDecalBaseTexture();
        int n = 0;
        auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), n);
        // The whole remainder must be a number: "12" passes, "12a" and an empty name give null.
        if (ec != std::errc() || end != rest.data() + rest.size()) return nullptr;
        return MakeVinylTexture(n);
    });
}

} // namespace content
