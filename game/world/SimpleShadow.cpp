/*
 * Casts a ray from the object each frame, along its root's downward direction, and puts the shadow
 * where it lands. Distance and tilt each give a fade factor, and their product goes to the
 * material. The shadow is detached in Start, so the enable, disable and destroy handlers carry the
 * object's state over to it.
 */
#include "game/world/SimpleShadow.h"

#include "engine/core/Object.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

#include <algorithm>
#include <cmath>

using namespace engine;

namespace {

Material* ShadowMaterial(Object* shadow) {
    auto* r = shadow ? shadow->GetComponent<MeshRenderer>() : nullptr;
    if (!r || r->SharedMaterials().empty()) return nullptr;
    return r->GetMaterial().get();
}

} // namespace

void SimpleShadow::Start() {
    Object* s = shadow.Get();
    if (!s) return;
    // A lower queue number draws earlier.
    if (Material* m = ShadowMaterial(s)) m->SetRenderQueue(m->RenderQueue() - queue);
    s->SetParent(nullptr, true);
}

void SimpleShadow::LateUpdate() {
    Object* s = shadow.Get();
    if (!s) return;
    Object* o = GetObject();
    Object* root = o->Root();
    RaycastHit h;
    // The ray ends exactly where the distance fade reaches zero, so a miss means fully hidden.
    hit = Physics::Raycast(o->Position(), -root->Up(), h, startHide + hideDelta, layerMask);
    if (!hit) {
        alpha_ = 0;
    } else {
        // Lifted along the normal to keep it from flickering against the surface.
        s->SetPosition(h.point + h.normal * offset);
        float yaw = root->EulerAngles().y + o->LocalEulerAngles().y;
        Quat onGround = FromToRotation(Vec3(0, 1, 0), h.normal) * AngleAxis(yaw, Vec3(0, 1, 0));
        s->SetRotation(onGround);
        angle = QuatAngle(onGround, o->Rotation());
        // Full up to 10 degrees and gone at 20: a tilt of 15 gives 2 - 1.5 = 0.5.
        alphaAngle = hideAngle && angle > 10 ? std::max(0.f, 2.f - angle / 10.f) : 1.f;
        // With both distances at 1, a hit 1.5 away gives 1 - 0.5 / 1 = 0.5.
        alphaDist = h.distance > startHide ? std::max(0.f, 1.f - (h.distance - startHide) / hideDelta) : 1.f;
        alpha_ = alphaDist * alphaAngle;
    }
    if (Material* m = ShadowMaterial(s)) m->SetFloat("_AlphaHide", alpha_);
}

void SimpleShadow::OnEnable() {
    if (Object* s = shadow.Get()) s->SetActive(true);
}

void SimpleShadow::OnDisable() {
    if (Object* s = shadow.Get()) s->SetActive(false);
}

void SimpleShadow::OnDestroy() {
    if (Object* s = shadow.Get()) Object::Destroy(s);
}

void SimpleShadow::RemapReferences(const CloneMap& map) { map.Remap(shadow); }
