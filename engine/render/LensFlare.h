#pragma once
// A glow sprite drawn at its object's screen position (head-lights, street lamps), on top of
// the scene when the point is in front of the camera and on screen.
#include "engine/core/Component.h"
#include "engine/render/LiveList.h"
#include "engine/core/Math.h"

#include <vector>

namespace engine {

class LensFlare : public Component {
public:
    Color color = Color::White();
    float brightness = 1.f; // scales the sprite and its strength; 0 hides it
    // Sprite radius in pixels at brightness 1, for a 720-pixel-high screen.
    float size = 60.f;

    void OnEnable() override;
    void OnDisable() override;
    ~LensFlare() override;
    static const std::vector<LensFlare*>& Live();

private:
    LiveIndex liveIndex_;
};

} // namespace engine
