/*
 * Keeps the list of enabled cameras and converts points between world, viewport and screen space.
 * The conversions read the object's position and rotation and the public lens fields on each call,
 * so nothing is cached and no update call is needed. Viewport values are scaled by the pixel size
 * of the target texture or, without one, the screen. Everything but the live list and its lookups
 * needs the camera to be on an object.
 */
#include "engine/render/Camera.h"

#include "engine/core/Object.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"

#include <glm/gtc/matrix_transform.hpp>

namespace engine {

namespace {
LiveList<Camera>& List() {
    static LiveList<Camera> list;
    return list;
}
} // namespace

void Camera::OnEnable() { List().Add(this, liveIndex_); }
void Camera::OnDisable() { List().Remove(this, liveIndex_, [](Camera* c) -> LiveIndex& { return c->liveIndex_; }); }
// Remove ignores an item that is not listed, so destroying an already disabled camera does nothing
// more.
Camera::~Camera() { OnDisable(); }
const std::vector<Camera*>& Camera::Live() { return List().Items(); }

Camera* Camera::Main() {
    // With several tagged cameras the first in list order wins, and Remove changes that order by
    // filling holes from the end.
    for (Camera* c : List().Items())
        if (c->GetObject() && c->GetObject()->Tag() == "MainCamera") return c;
    return nullptr;
}

int Camera::PixelWidth() const { return targetTexture ? targetTexture->Width() : std::max(Screen::Width(), 1); }
int Camera::PixelHeight() const { return targetTexture ? targetTexture->Height() : std::max(Screen::Height(), 1); }
float Camera::Aspect() const { return float(PixelWidth()) / float(PixelHeight()); }

Mat4 Camera::ViewMatrix() const {
    const Object* o = GetObject();
    // The object's scale is left out, so scaling a camera does not distort its view.
    Mat4 world = glm::translate(Mat4(1.f), o->Position()) * glm::mat4_cast(o->Rotation());
    // Left-handed world, right-handed eye space looking down -z: mirror z.
    return glm::scale(Mat4(1.f), Vec3(1, 1, -1)) * glm::inverse(world);
}

Mat4 Camera::ProjectionMatrix() const {
    return glm::perspective(glm::radians(fieldOfView), Aspect(), nearClipPlane, farClipPlane);
}

Vec3 Camera::WorldToViewportPoint(const Vec3& p) const {
    Vec4 eye = ViewMatrix() * Vec4(p, 1.f);
    Vec4 clip = ProjectionMatrix() * eye;
    // Here w equals the distance in front, so the floor avoids dividing by zero in the camera's
    // plane. Behind the camera w is negative and x and y come out mirrored; check the sign of z
    // first.
    float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    return {(clip.x / w) * 0.5f + 0.5f, (clip.y / w) * 0.5f + 0.5f, -eye.z};
}

Vec3 Camera::WorldToScreenPoint(const Vec3& p) const {
    Vec3 v = WorldToViewportPoint(p);
    return {v.x * float(PixelWidth()), v.y * float(PixelHeight()), v.z};
}

Ray Camera::ViewportPointToRay(const Vec2& vp) const {
    const Object* o = GetObject();
    float t = std::tan(glm::radians(fieldOfView) * 0.5f);
    // A point on the plane one unit ahead: at 60 degrees t is about 0.577, so the top edge lies
    // 0.577 up.
    Vec3 local((vp.x * 2.f - 1.f) * t * Aspect(), (vp.y * 2.f - 1.f) * t, 1.f);
    Vec3 dir = glm::normalize(o->Rotation() * local);
    // Dividing by the cosine to the forward axis starts the ray on the near plane, not at a fixed
    // distance. At 45 degrees off axis and near 0.3 it starts about 0.424 away.
    return {o->Position() + dir * nearClipPlane / glm::dot(dir, o->Forward()), dir};
}

Ray Camera::ScreenPointToRay(const Vec2& s) const {
    return ViewportPointToRay({s.x / float(PixelWidth()), s.y / float(PixelHeight())});
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& s) const {
    const Object* o = GetObject();
    float t = std::tan(glm::radians(fieldOfView) * 0.5f);
    Vec2 vp(s.x / float(PixelWidth()), s.y / float(PixelHeight()));
    // Undoes WorldToScreenPoint: x and y grow with s.z, which is depth along the view axis rather
    // than distance along a ray.
    Vec3 local((vp.x * 2.f - 1.f) * t * Aspect() * s.z, (vp.y * 2.f - 1.f) * t * s.z, s.z);
    return o->Position() + o->Rotation() * local;
}

void Camera::Render() { Renderer::RenderCamera(*this); }

} // namespace engine
