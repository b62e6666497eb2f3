/*
 * Draws simple white UI shapes from signed distance functions and wraps them in sprites. Each
 * public method clamps its arguments, then looks in its own cache and draws only on a miss.
 * Callers asking for the same shape share one sprite, so a change made to it shows everywhere.
 */
#include "engine/ui/BuiltinSprites.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace engine {
namespace {

// Coverage from a signed distance (negative inside), one pixel of soft edge.
float Coverage(float d) { return Clamp01(0.5f - d); }

std::shared_ptr<Texture> Shape(int w, int h, const std::function<float(float, float)>& distance) {
    auto t = Texture::Create(w, h);
    t->SetWrap(WrapMode::Clamp);
    auto px = t->Pixels32();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Distances are taken at pixel centres. A centre exactly on the edge has d = 0, so
            // coverage 0.5 and alpha 128; half a pixel inside is already opaque.
            float a = Coverage(distance(float(x) + 0.5f, float(y) + 0.5f));
            px[size_t(y) * size_t(w) + size_t(x)] = Color32{255, 255, 255, std::uint8_t(std::lround(a * 255.f))};
        }
    t->MarkChanged();
    return t;
}

// `key` must tell apart all the arguments that shape the image, or a caller gets another size's
// sprite.
std::shared_ptr<Sprite> Cached(std::map<long, std::shared_ptr<Sprite>>& cache, long key,
                               const std::function<std::shared_ptr<Sprite>()>& make) {
    auto& s = cache[key];
    if (!s) s = make();
    return s;
}

// Clamping t makes points beyond either end measure to that end, which rounds the stroke's caps.
// `a` and `b` must differ, or the division is by zero.
float SegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
    Vec2 ab = b - a;
    float t = Clamp01(glm::dot(p - a, ab) / glm::dot(ab, ab));
    return glm::length(p - (a + ab * t));
}

} // namespace

std::shared_ptr<Sprite> BuiltinSprites::RoundedRect(int r) {
    static std::map<long, std::shared_ptr<Sprite>> cache;
    r = std::max(r, 1);
    return Cached(cache, r, [r] {
        // For r = 8 the image is 20 pixels wide and the borders are 9 each, leaving 2 pixels of
        // straight edge in the middle. The borders hold the whole corner arc, so stretching the
        // middle does not distort it.
        int size = 2 * r + 4;
        auto tex = Shape(size, size, [r, size](float x, float y) {
            Vec2 c(size * 0.5f);
            Vec2 q = glm::abs(Vec2(x, y) - c) - (c - Vec2(float(r)));
            return glm::length(glm::max(q, Vec2(0.f))) + std::min(std::max(q.x, q.y), 0.f) - float(r);
        });
        tex->name = "rounded rect " + std::to_string(r);
        float b = float(r + 1);
        auto s = Sprite::Create(tex, Rect(0, 0, float(size), float(size)), Vec2(0.5f), 100.f, Vec4(b, b, b, b));
        s->name = tex->name;
        return s;
    });
}

std::shared_ptr<Sprite> BuiltinSprites::Circle(int d) {
    static std::map<long, std::shared_ptr<Sprite>> cache;
    d = std::max(d, 2);
    return Cached(cache, d, [d] {
        // The radius is half a pixel short of d / 2, so the soft edge fades out within the image:
        // for d = 32 the edge lies at 15.5 and alpha reaches 0 at 16.
        auto tex = Shape(d, d, [d](float x, float y) { return glm::length(Vec2(x, y) - Vec2(d * 0.5f)) - d * 0.5f + 0.5f; });
        tex->name = "circle " + std::to_string(d);
        auto s = Sprite::Create(tex);
        s->name = tex->name;
        return s;
    });
}

std::shared_ptr<Sprite> BuiltinSprites::Ring(int d, int thickness) {
    static std::map<long, std::shared_ptr<Sprite>> cache;
    d = std::max(d, 4);
    thickness = std::clamp(thickness, 1, d / 2);
    // Packs both arguments into one key, distinct while thickness stays below 4096: d = 64 with
    // thickness 4 gives 262148.
    return Cached(cache, long(d) * 4096 + thickness, [d, thickness] {
        float outer = d * 0.5f - 0.5f, inner = outer - float(thickness);
        auto tex = Shape(d, d, [=](float x, float y) {
            float r = glm::length(Vec2(x, y) - Vec2(d * 0.5f));
            // The larger distance is negative only inside the outer circle and outside the inner
            // one.
            return std::max(r - outer, inner - r);
        });
        tex->name = "ring " + std::to_string(d);
        auto s = Sprite::Create(tex);
        s->name = tex->name;
        return s;
    });
}

std::shared_ptr<Sprite> BuiltinSprites::Checkmark(int size) {
    static std::map<long, std::shared_ptr<Sprite>> cache;
    size = std::max(size, 8);
    return Cached(cache, size, [size] {
        float k = float(size);
        // Points are fractions of the size with y upwards, since row 0 is the bottom: the stroke
        // goes down from a to b, then up to c.
        Vec2 a(0.18f * k, 0.52f * k), b(0.42f * k, 0.26f * k), c(0.84f * k, 0.76f * k);
        float half = 0.07f * k;
        auto tex = Shape(size, size, [=](float x, float y) {
            Vec2 p(x, y);
            // The smaller distance joins both strokes; subtracting `half` gives them width.
            return std::min(SegmentDistance(p, a, b), SegmentDistance(p, b, c)) - half;
        });
        tex->name = "checkmark " + std::to_string(size);
        auto s = Sprite::Create(tex);
        s->name = tex->name;
        return s;
    });
}

} // namespace engine
