#pragma once
// The sun and the scene-wide lighting. The sun is the first enabled Light in the live scenes;
// it shines along its object's forward axis. The next two enabled Lights, when there, are fill
// lights: they add their diffuse light and a soft highlight, and cast nothing.
#include "engine/core/Component.h"
#include "engine/render/LiveList.h"
#include "engine/core/Math.h"

#include <memory>

namespace engine {

class CubeMap;
class TextureAsset;

class Light : public Component {
public:
    Color color{1.f, 0.96f, 0.9f, 1.f};
    float intensity = 1.f;
    // Direction the light travels, in world space.
    Vec3 Direction() const;
    static Light* Sun(); // nullptr when the scenes have none
    static constexpr int kMaxFills = 2;
    // The fill light after the sun at index i (0 or 1); nullptr when there is none.
    static Light* Fill(int i);

    void OnEnable() override;
    void OnDisable() override;
    ~Light() override;

private:
    LiveIndex liveIndex_;
};

// Scene settings for lighting; the content's scene builders set them.
struct RenderSettings {
    static Color ambientLight;                       // added to every lit surface
    static std::shared_ptr<TextureAsset> skybox;     // cube drawn by cameras that clear to the sky
    // Cube used by shaders whose "_Cube" is unset.
    static std::shared_ptr<TextureAsset> defaultReflection;
    // Sun used when no Light exists: direction it travels and colour.
    static Vec3 fallbackSunDirection;
    static Color fallbackSunColor;
    // Linear distance fog in the lit and unlit built-in shaders, worked out per vertex.
    static bool fog;
    static Color fogColor;
    static float fogStartDistance, fogEndDistance;
    static void Reset();
};

} // namespace engine
