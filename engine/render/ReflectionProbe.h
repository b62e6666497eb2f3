#pragma once
// A live reflection: a cube map redrawn from the probe's position while the quality level asks
// for live reflections, a few faces a frame. While it is live, every material that would sample
// `baked` samples the live cube instead; otherwise the baked cube map stays in use.
#include "engine/core/Component.h"
#include "engine/render/LiveList.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class Camera;
class RenderTexture;
class TextureAsset;
struct QualityLevel;

class ReflectionProbe : public Component {
public:
    std::shared_ptr<TextureAsset> baked;  // the scene's cube map the probe stands in for
    std::uint32_t cullingMask = 0xFFFFFFFFu; // what it reflects: leave out what it sits inside
    float nearClipPlane = 0.1f, farClipPlane = 200.f;

    static const std::vector<ReflectionProbe*>& Live();
    // True once the live cube has all six faces; the renderer then binds it for `baked`.
    bool IsLive() const { return live_; }
    const std::shared_ptr<RenderTexture>& Cube() const { return cube_; }
    // Faces (bits +X, -X, +Y, -Y, +Z, -Z) to redraw this frame under `level`; all six on the
    // first frame or after a change of face size, none when the level keeps baked cubes.
    int FacesDue(const QualityLevel& level);
    void FacesDrawn();
    Camera* ProbeCamera() const { return camera_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    ~ReflectionProbe() override;

private:
    LiveIndex liveIndex_;
    Camera* camera_ = nullptr; // disabled: it draws only when the renderer asks
    std::shared_ptr<RenderTexture> cube_;
    int nextFace_ = 0;
    bool live_ = false;
};

} // namespace engine
