/*
 * Gives the first renderer's first material to the whole group at start, then shifts its texture
 * offset each frame through Advance.
 */
#include "game/world/TurnAnimation.h"

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

using namespace engine;

void TurnAnimation::Start() {
    if (renderers.empty() || !renderers.front()) return;
    auto instances = renderers.front()->Materials();
    if (instances.empty()) return;
    // Without a first renderer or material, mat stays as it was; Advance then skips the write if
    // it is null but still moves the offset.
    mat = instances.front();
    for (auto& r : renderers)
        if (r) r->SetSharedMaterials({mat});
}

void TurnAnimation::Update() { Advance(Time::DeltaTime()); }

void TurnAnimation::Advance(float dt) {
    offset_ += speed * dt;
    // Wraps by a whole 10, so 10.25 becomes 0.25 and the fractional part of the offset is kept.
    if (offset_ > 10) offset_ -= 10;
    else if (offset_ < -10) offset_ += 10;
    if (mat) mat->SetVector("_MainTex_Offset", Vec4(offset_, 0, 0, 0));
}

void TurnAnimation::RemapReferences(const CloneMap& map) { map.Remap(renderers); }
