/*
 * Holds the global lighting settings and picks the sun and fill lights from the list of enabled
 * lights. A light's role comes from its place in that list alone: slot 0 is the sun and the next
 * slots are fills.
 */
#include "engine/render/Light.h"

#include "engine/core/Object.h"
#include "engine/render/TextureAsset.h"

namespace engine {

Color RenderSettings::ambientLight{0.32f, 0.34f, 0.38f, 1.f};
std::shared_ptr<TextureAsset> RenderSettings::skybox;
std::shared_ptr<TextureAsset> RenderSettings::defaultReflection;
Vec3 RenderSettings::fallbackSunDirection = glm::normalize(Vec3(-0.4f, -0.75f, 0.5f));
Color RenderSettings::fallbackSunColor{1.f, 0.96f, 0.9f, 1.f};
bool RenderSettings::fog = false;
Color RenderSettings::fogColor{0.5f, 0.5f, 0.5f, 1.f};
float RenderSettings::fogStartDistance = 0, RenderSettings::fogEndDistance = 300;

// Repeats the initial values above, so a changed default must be edited in both places. It also
// drops this struct's hold on both cubes.
void RenderSettings::Reset() {
    ambientLight = {0.32f, 0.34f, 0.38f, 1.f};
    skybox.reset();
    defaultReflection.reset();
    fallbackSunDirection = glm::normalize(Vec3(-0.4f, -0.75f, 0.5f));
    fallbackSunColor = {1.f, 0.96f, 0.9f, 1.f};
    fog = false;
    fogColor = {0.5f, 0.5f, 0.5f, 1.f};
    fogStartDistance = 0, fogEndDistance = 300;
}

// A light without an object shines along +z.
Vec3 Light::Direction() const { return GetObject() ? GetObject()->Forward() : Vec3(0, 0, 1); }

namespace {
LiveList<Light>& List() {
    static LiveList<Light> list;
    return list;
}
} // namespace

Light* Light::Sun() { return List().Items().empty() ? nullptr : List().Items().front(); }
Light* Light::Fill(int i) {
    // Skips the sun: Fill(0) reads slot 1, so with two lights Fill(1) is null.
    size_t at = size_t(i) + 1;
    return i >= 0 && i < kMaxFills && at < List().Items().size() ? List().Items()[at] : nullptr;
}
void Light::OnEnable() { List().Add(this, liveIndex_); }
void Light::OnDisable() { List().Remove(this, liveIndex_, [](Light* l) -> LiveIndex& { return l->liveIndex_; }); }
Light::~Light() { OnDisable(); }

} // namespace engine
