#pragma once
// The car's own reflection: a small cube map redrawn at the car's position, all six faces or
// one a frame, and given to every material under the car that samples "_Cube". Its camera is
// disabled and its object inactive, so it draws only when asked.
#include "engine/core/Ref.h"

#include <cstdint>
#include <memory>

namespace engine {
class Camera;
class Object;
class RenderTexture;
} // namespace engine

class CarReflectionCube {
public:
    // `like` lends its clear mode and background colour.
    CarReflectionCube(engine::Object* car, const engine::Camera* like, int size, std::uint32_t cullingMask);
    ~CarReflectionCube();
    // Moves to the car and redraws every face, or face (frame mod 6) alone.
    void Render(bool oneFacePerFrame, std::uint64_t frame);
    // The faces the last Render drew (bit n = face n: +X, -X, +Y, -Y, +Z, -Z).
    int LastFaceMask() const { return lastMask_; }
    const std::shared_ptr<engine::RenderTexture>& Cube() const { return cube_; }
    engine::Camera* ReflectionCamera() const { return camera_; }
    // Materials under the car that now sample the cube.
    int MaterialsFed() const { return fed_; }

private:
    engine::Ref<engine::Object> car_, object_;
    engine::Camera* camera_ = nullptr;
    std::shared_ptr<engine::RenderTexture> cube_;
    int lastMask_ = 0, fed_ = 0;
};
