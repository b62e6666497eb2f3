#pragma once
// A perspective camera on its object: it looks along the object's forward axis (+z) with +y up.
// Enabled cameras are drawn by Renderer::RenderFrame in increasing depth; a disabled one draws
// only when asked (Render, RenderToCubemap).
#include "engine/core/Component.h"
#include "engine/render/LiveList.h"
#include "engine/core/Math.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class RenderTexture;

enum class ClearFlags { Skybox, SolidColor, Depth, Nothing };

struct Ray {
    Vec3 origin{0.f};
    Vec3 direction{0.f, 0.f, 1.f};
    Vec3 GetPoint(float d) const { return origin + direction * d; }
};

class Camera : public Component {
public:
    float fieldOfView = 60.f; // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.f;
    float depth = 0.f;
    ClearFlags clearFlags = ClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1.f};
    std::uint32_t cullingMask = 0xFFFFFFFFu; // bit n draws layer n
    // Per-layer draw distances; 0 means the far plane. Spherical: distance from the camera
    // position, otherwise depth along the view axis.
    std::array<float, 32> layerCullDistances{};
    bool layerCullSpherical = false;
    // Multisampled drawing (4x) into `targetTexture` when on; off by default. Drawing to the
    // screen, a camera takes the quality level's multisampling instead.
    bool antiAliasing = false;
    // Where the camera draws; null = the screen.
    std::shared_ptr<RenderTexture> targetTexture;

    // The enabled camera whose object is tagged "MainCamera"; nullptr when there is none.
    static Camera* Main();
    static const std::vector<Camera*>& Live();

    // Size of what it draws into (target or screen), in pixels.
    int PixelWidth() const;
    int PixelHeight() const;
    float Aspect() const;

    // Matrices into OpenGL clip space (the z flip of the left-handed world happens here).
    Mat4 ViewMatrix() const;
    Mat4 ProjectionMatrix() const;
    Mat4 ViewProjection() const { return ProjectionMatrix() * ViewMatrix(); }
    // Screen pixels from the bottom-left; z = distance in front of the camera (negative behind).
    Vec3 WorldToScreenPoint(const Vec3& p) const;
    Vec3 WorldToViewportPoint(const Vec3& p) const; // x, y in 0..1
    Vec3 ScreenToWorldPoint(const Vec3& screen) const; // z = distance in front
    Ray ScreenPointToRay(const Vec2& screen) const;
    Ray ViewportPointToRay(const Vec2& viewport) const;

    // Draws now into the target (or screen), enabled or not.
    void Render();
    // Draws the six directions from the camera's position into a cube render target; bit n of
    // faceMask draws face n (+X, -X, +Y, -Y, +Z, -Z). False if the target is not a cube.
    bool RenderToCubemap(RenderTexture& cube, int faceMask = 63);

    void OnEnable() override;
    void OnDisable() override;
    ~Camera() override;

private:
    LiveIndex liveIndex_;
};

} // namespace engine
