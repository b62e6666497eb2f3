#include "content/common/GroundGlow.h"

#include "engine/render/Texture.h"

#include <algorithm>
#include <cmath>

namespace content {
namespace {

// Alpha 1 inside `core` (a fraction of the half size), easing to 0 at the border; a rounded
// rectangle rather than a circle, so a long quad gets a long shadow.
std::shared_ptr<engine::Texture> SoftRectangle(int size, float core, float peak) {
    auto t = engine::Texture::Create(size, size, true);
    t->SetWrap(engine::WrapMode::Clamp);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float dx = std::abs((float(x) + 0.5f) / float(size) * 2.f - 1.f);
            float dy = std::abs((float(y) + 0.5f) / float(size) * 2.f - 1.f);
            float d = std::pow(std::pow(dx, 4.f) + std::pow(dy, 4.f), 0.25f); // squarish distance
            float k = std::clamp((1.f - d) / std::max(1e-3f, 1.f - core), 0.f, 1.f);
            float a = peak * k * k * (3.f - 2.f * k);
            t->SetPixel(x, y, engine::Color(1, 1, 1, a));
        }
    t->Apply();
    return t;
}

} // namespace

std::shared_ptr<engine::Texture> CarShadowTexture() {
    static auto t = SoftRectangle(64, 0.55f, 1.f);
    return t;
}

std::shared_ptr<engine::Texture> NeonGlowTexture() {
    static auto t = SoftRectangle(64, 0.05f, 0.8f);
    return t;
}

} // namespace content
