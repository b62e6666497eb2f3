/*
 * Separates a car's paint from its model's shared materials, so that repainting one car leaves
 * others of the same model alone. TakeOwnPaint must run before Repaint, which recolours only the
 * copies collected in paints_.
 */
#include "game/city/TrafficPaint.h"

#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/car/Car.h"

#include <map>

using namespace engine;

void TrafficPaint::TakeOwnPaint() {
    std::map<const Material*, std::shared_ptr<Material>> own;
    for (MeshRenderer* r : GetObject()->GetComponentsInChildren<MeshRenderer>(true)) {
        std::vector<std::shared_ptr<Material>> slots = r->SharedMaterials();
        bool changed = false;
        for (auto& m : slots) {
            if (!m || !Car::ChangeMaterial(*m)) continue;
            // Keyed by the original material, so panels that shared one paint go on sharing one
            // copy.
            auto& copy = own[m.get()];
            if (!copy) {
                copy = std::make_shared<Material>(*m);
                paints_.push_back(copy);
            }
            m = copy;
            changed = true;
        }
        if (changed) r->SetSharedMaterials(std::move(slots));
    }
}

void TrafficPaint::Repaint() {
    // Both ends of the range can be drawn, hence size - 1.
    chosen_ = Random::Range(0, int(palette.size()) - 1);
    for (auto& m : paints_) m->SetMainColor(palette[size_t(chosen_)]);
}
