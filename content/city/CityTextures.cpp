/*
 * Draws the city's textures pixel by pixel and wraps them in materials cached by name. On a cache
 * miss CityMaterial asks MakeTexture for a picture; that picks a painter for the name, and Paint
 * runs it over the square with a noise value per pixel. Names without a painter get a material
 * with no texture, coloured by a tint or left plain. The cache lives as long as the program, so a
 * change to a returned material shows wherever its name is used.
 */
#include "content/city/CityTextures.h"

#include "content/city/ChunkMesh.h"
#include "content/common/Raster.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace content::city {

using namespace engine;

namespace {

using Painter = std::function<Color(int x, int y, float n)>;

// The noise is sampled at a sixteenth of the pixel position, which makes its broadest blotches
// roughly 16 pixels wide. Callers pass a different seed per picture so their patterns do not
// match.
std::shared_ptr<Texture> Paint(int size, uint64_t seed, const Painter& f) {
    auto t = Texture::Create(size, size, true);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float n = Fbm(V2(float(x), float(y)) / 16.f, seed, 3);
            t->SetPixel32(x, y, Color32::From(f(x, y, n)));
        }
    t->SetFilter(FilterMode::Trilinear);
    t->SetWrap(WrapMode::Repeat);
    t->Apply(true);
    return t;
}

Color Mix(Color a, Color b, float k) {
    // Painters may pass noise-driven weights outside 0 to 1; clamping keeps the result between the
    // two colours. The result is opaque whatever the inputs' alpha.
    k = std::clamp(k, 0.f, 1.f);
    return {a.r + (b.r - a.r) * k, a.g + (b.g - a.g) * k, a.b + (b.b - a.b) * k, 1};
}

// A facade tile: 4 bays x 4 floors on 256 px, a window in each cell over a wall colour.
Painter Facade(Color wall, Color glass, int winW, int winH, int winY, bool bands) {
    // Captures by value, because the painter is used after Facade has returned and its parameters
    // are gone.
    return [=](int x, int y, float n) {
        // Pixel (70, 130) lies in bay 1, floor 2, at (6, 2) inside that 64-pixel cell.
        int cx = x % 64, cy = y % 64;
        int floor = y / 64, bay = x / 64;
        bool window = std::abs(cx - 32) < winW / 2 && cy >= winY && cy < winY + winH;
        // Bands ignore winW: the glass runs across the cell, broken by three wall columns in every
        // 32.
        if (bands) window = cy >= winY && cy < winY + winH && (cx % 32) > 2;
        if (window) {
            // some windows lit, some with blinds: variety without a second texture
            float lit = float((bay * 7 + floor * 13) % 5 == 0);
            // For bays and floors 0 to 3 the sum divides by 5 only when bay equals floor (1 and 1
            // give 20), so the warm windows lie on the tile's diagonal.
            Color g = Mix(glass, Color(0.95f, 0.85f, 0.55f, 1), lit * 0.7f);
            return Mix(g, Color(0.8f, 0.85f, 0.9f, 1), float(cy - winY) / float(winH) * 0.35f + n * 0.1f);
        }
        // The frame reaches three pixels past the window on each side. With winW 60 the limit is
        // 33, more than the largest distance of 32, so neighbouring glass frames merge into an
        // unbroken strip.
        bool frame = std::abs(cx - 32) < winW / 2 + 3 && cy >= winY - 3 && cy < winY + winH + 3 && !bands;
        Color c = frame ? Color(0.85f, 0.85f, 0.82f, 1) : wall;
        return c * (0.9f + 0.2f * n);
    };
}

// Painters here may hold the name by reference, since Paint finishes calling them before it
// returns.
std::shared_ptr<Texture> MakeTexture(const std::string& name) {
    if (name == "asphalt") return Paint(128, 1, [&](int, int, float n) { return Color(0.2f, 0.2f, 0.22f, 1) * (0.85f + 0.3f * n); });
    if (name == "pavement" || name == "plaza")
        return Paint(128, 2, [&](int x, int y, float n) {
            bool joint = x % 32 < 2 || y % 32 < 2;
            Color c = name == "plaza" ? Color(0.62f, 0.58f, 0.52f, 1) : Color(0.66f, 0.66f, 0.64f, 1);
            return (joint ? c * 0.8f : c) * (0.92f + 0.16f * n);
        });
    if (name == "grass") return Paint(128, 3, [&](int, int, float n) { return Mix(Color(0.22f, 0.42f, 0.14f, 1), Color(0.36f, 0.55f, 0.2f, 1), n); });
    if (name == "sand") return Paint(128, 4, [&](int, int, float n) { return Color(0.86f, 0.78f, 0.58f, 1) * (0.9f + 0.2f * n); });
    if (name == "dirt") return Paint(128, 5, [&](int, int, float n) { return Color(0.45f, 0.36f, 0.25f, 1) * (0.8f + 0.4f * n); });
    if (name == "water") return Paint(128, 6, [&](int, int, float n) { return Mix(Color(0.1f, 0.25f, 0.38f, 1), Color(0.2f, 0.4f, 0.5f, 1), n); });
    if (name == "glass") return Paint(256, 7, Facade(Color(0.55f, 0.6f, 0.65f, 1), Color(0.18f, 0.28f, 0.38f, 1), 60, 52, 6, false));
    if (name == "office") return Paint(256, 8, Facade(Color(0.78f, 0.76f, 0.72f, 1), Color(0.16f, 0.22f, 0.3f, 1), 0, 30, 20, true));
    if (name == "brick") return Paint(256, 9, [&](int x, int y, float n) {
            Color w = Facade(Color(0.55f, 0.27f, 0.2f, 1), Color(0.15f, 0.18f, 0.22f, 1), 26, 34, 18, false)(x, y, n);
            // Each course of 8 rows shifts its upright joints by 8 pixels, half a brick: at x 0
            // and 16 in the first, 8 and 24 in the next.
            bool mortar = y % 8 == 0 || (x + (y / 8) * 8) % 16 == 0;
            // The colour test finds wall pixels: red is high and green low only there, which keeps
            // mortar lines off panes and frames.
            return mortar && w.r > 0.4f && w.g < 0.4f ? Color(0.7f, 0.66f, 0.6f, 1) : w;
        });
    if (name == "render") return Paint(256, 10, Facade(Color(0.86f, 0.8f, 0.68f, 1), Color(0.15f, 0.2f, 0.25f, 1), 28, 34, 18, false));
    if (name == "siding") return Paint(256, 11, [&](int x, int y, float n) {
            Color w = Facade(Color(0.9f, 0.9f, 0.86f, 1), Color(0.2f, 0.25f, 0.3f, 1), 24, 28, 22, false)(x, y, n);
            return y % 6 == 0 ? w * 0.85f : w;
        });
    if (name == "metal" || name == "container") return Paint(128, 12, [&](int x, int y, float n) {
            float rib = 0.8f + 0.2f * std::cos(float(x) * 0.8f);
            // Only "metal" gets the flat dark door; "container" keeps its ribs over the full
            // width.
            bool door = name == "metal" && (x % 128) > 40 && (x % 128) < 88 && y < 70;
            return Color(0.75f, 0.75f, 0.74f, 1) * (door ? 0.6f : rib) * (0.95f + 0.1f * n);
        });
    if (name == "roof" || name == "tiles") return Paint(128, 13, [&](int, int y, float n) {
            if (name == "tiles") return Color(0.55f, 0.25f, 0.18f, 1) * ((y % 8 < 1 ? 0.7f : 1.f) * (0.9f + 0.2f * n));
            return Color(0.42f, 0.42f, 0.42f, 1) * (0.85f + 0.3f * n);
        });
    // Noise up to 0.55 stays black; 0.8 gives a weight of 0.5, half way to the sheen.
    if (name == "oil") return Paint(128, 14, [&](int, int, float n) {
            // black with a faint rainbow sheen where the film is thin
            return Mix(Color(0.03f, 0.03f, 0.04f, 1), Color(0.2f, 0.12f, 0.28f, 1), std::max(0.f, n - 0.55f) * 2.f);
        });
    return nullptr; // plain white, tinted by the vertices
}

} // namespace

const char* FacadeName(int facade) {
    static const char* names[7] = {"glass", "office", "brick", "render", "siding", "metal", "container"};
    // Out-of-range numbers take the nearest end: -1 gives "glass", 9 gives "container".
    return names[std::clamp(facade, 0, 6)];
}

std::shared_ptr<Material> CityMaterial(const std::string& name) {
    static std::map<std::string, std::shared_ptr<Material>> made;
    // A new name inserts an empty pointer, and the reference lets the code below fill that same
    // map entry.
    auto& m = made[name];
    if (m) return m;
    m = Material::Create(name == "water" ? "Unlit" : "Diffuse", "city " + name);
    if (auto t = MakeTexture(name)) m->SetTexture("_MainTex", t);
    if (name == "marking") m->SetColor("_Color", Color(0.92f, 0.92f, 0.9f, 1));
    if (name == "yellow") m->SetColor("_Color", Color(0.95f, 0.75f, 0.15f, 1));
    return m;
}

} // namespace content::city
