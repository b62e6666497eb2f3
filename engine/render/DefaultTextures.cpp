/*
 * Makes the built-in textures in code and hands them out by name. The first DefaultTexture call
 * builds the whole set on the CPU, and later calls return references to the same objects, so a
 * change to one shows wherever it is used.
 */
#include "engine/render/DefaultTextures.h"

#include "engine/render/CubeMap.h"
#include "engine/render/Texture.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace engine {

namespace {
std::shared_ptr<Texture> Solid(const Color& c) {
    auto t = Texture::Create(4, 4);
    t->Fill(c);
    return t;
}

// Daylight sky over a grey ground with a bright horizon band: enough to show curvature in a
// reflection even before a scene sets its own cube.
Color NeutralSky(const Vec3& d) {
    // y runs from -1 (down) to 1 (up) for a unit direction, and t is 1 at the horizon on both
    // sides. The higher power below keeps the ground's band thinner: at y = 0.5 t is 0.125, at
    // -0.5 about 0.016.
    float y = d.y;
    if (y >= 0) {
        float t = std::pow(1.f - y, 3.f);
        return Lerp(Color(0.32f, 0.5f, 0.78f), Color(0.85f, 0.88f, 0.92f), t);
    }
    float t = std::pow(1.f + y, 6.f);
    return Lerp(Color(0.22f, 0.21f, 0.2f), Color(0.55f, 0.54f, 0.52f), t);
}

struct Defaults {
    std::shared_ptr<Texture> white = Solid(Color::White()), black = Solid(Color::Black()),
                             clear = Solid(Color::Clear()), grey = Solid(Color(0.5f, 0.5f, 0.5f, 1.f)), blob;
    std::shared_ptr<CubeMap> sky = CubeMap::FromFunction(32, NeutralSky);
    Defaults() {
        blob = Texture::Create(64, 64);
        blob->SetWrap(WrapMode::Clamp);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                float dx = (x + 0.5f) / 32.f - 1.f, dy = (y + 0.5f) / 32.f - 1.f;
                float r = std::sqrt(dx * dx + dy * dy);
                // Corners lie beyond r = 1, so the clamp keeps them clear.
                float a = std::clamp(1.f - r, 0.f, 1.f);
                // Smoothstep flattens the fade at centre and rim: r = 0.75 gives a = 0.25 and
                // alpha of about 0.16.
                blob->SetPixel(x, y, Color(1, 1, 1, a * a * (3 - 2 * a)));
            }
    }
};
} // namespace

TextureAsset& DefaultTexture(const std::string& name) {
    static Defaults d;
    if (name == "black") return *d.black;
    if (name == "clear") return *d.clear;
    if (name == "grey") return *d.grey;
    if (name == "blob") return *d.blob;
    if (name == "sky") return *d.sky;
    // An unknown name gets white too, so the lookup cannot fail.
    return *d.white;
}

} // namespace engine
