/*
 * Steps one shared alpha by speed times the frame time and writes it into the materials of the
 * strips found. Awake takes the starting value from the first strip's material, and toZero keeps
 * the direction between frames, turning round at 0 and 1.
 */
#include "game/car/components/NeonBlink.h"

#include "engine/core/Object.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <string>

using namespace engine;

NeonBlink::NeonBlink(const NeonBlink& o)
    : Component(o), blink(o.blink), speed(o.speed), renderers(o.renderers), alpha(o.alpha), toZero(o.toZero) {}

void NeonBlink::RemapReferences(const CloneMap& map) { map.Remap(renderers); }

void NeonBlink::FindRenderers() {
    renderers.clear();
    for (int n = 0; n < kStrips; ++n)
        if (Object* o = GetObject()->Find("neon" + std::to_string(n) + "/neon"))
            if (auto* r = o->GetComponent<MeshRenderer>()) renderers.emplace_back(r);
}

void NeonBlink::Awake() {
    if (renderers.empty()) FindRenderers();
    if (!renderers.empty() && renderers[0]) {
        auto m = renderers[0]->GetMaterial();
        alpha = m ? m->GetFloat("_Alpha") : 1.f;
    }
    toZero = alpha > 0.f;
}

void NeonBlink::Update() { Step(Time::DeltaTime()); }

void NeonBlink::Step(float dt) {
    float d = speed * dt;
    if (blink) {
        if (toZero) {
            alpha = std::max(0.f, alpha - d);
            if (alpha <= 0.f) toZero = false;
        } else {
            alpha = std::min(1.f, alpha + d);
            if (alpha >= 1.f) toZero = true;
        }
        WriteAlpha();
    } else if (alpha != 1.f) {
        // Approaches 1 from either side and lands exactly on it, after which the materials are no
        // longer written: with speed 1 and dt 0.1, 0.95 becomes 1, not 1.05.
        alpha = alpha < 1.f ? std::min(1.f, alpha + d) : std::max(1.f, alpha - d);
        WriteAlpha();
    }
}

void NeonBlink::WriteAlpha() {
    for (auto& r : renderers)
        if (r)
            for (auto& m : r->Materials())
                if (m) m->SetFloat("_Alpha", alpha);
}
