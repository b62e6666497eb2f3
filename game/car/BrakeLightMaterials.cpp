/*
 * Collect gathers a car's own lens materials with their painted shader and colour, and Light
 * switches these between the lit look and the saved one. Collect has to run first, as Light
 * touches nothing else.
 */
#include "game/car/BrakeLightMaterials.h"

#include "engine/core/Object.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"

#include <algorithm>

using namespace engine;

namespace {
// A lit lamp glows whatever the light on it: unlit, a bright red.
const Color kLitColor(1.f, 0.1f, 0.07f);
} // namespace

void BrakeLightMaterials::Collect(Object& car) {
    lenses_.clear();
    lit_ = false;
    for (MeshRenderer* r : car.GetComponentsInChildren<MeshRenderer>(true)) {
        const auto& shared = r->SharedMaterials();
        bool lens = std::any_of(shared.begin(), shared.end(), [](const std::shared_ptr<Material>& m) {
            return m && (m->name == kLensName || m->name == kInstanceName);
        });
        // Materials() is called only for renderers that draw the lens, so the others go on sharing
        // theirs.
        if (!lens) continue;
        for (const auto& m : r->Materials())
            if (m && m->name == kInstanceName) lenses_.push_back({m, m->GetShader(), m->MainColor()});
    }
}

void BrakeLightMaterials::Light(bool on) {
    // Repeated calls with the same state end here without a shader lookup.
    if (on == lit_) return;
    lit_ = on;
    Shader* unlit = Shader::Find("Unlit");
    for (Lens& l : lenses_) {
        l.material->SetShader(on ? unlit : l.shader);
        l.material->SetMainColor(on ? kLitColor : l.color);
    }
}
