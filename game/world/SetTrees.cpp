/*
 * Varies trees with a small generator whose state lives in `seed`, so equal seeds and an unchanged
 * hierarchy give equal results, while a second Apply continues the sequence.
 */
#include "game/world/SetTrees.h"

#include "engine/core/Object.h"
#include "engine/render/MeshRenderer.h"

using namespace engine;

void SetTrees::Update() {
    if (!set) return;
    set = false;
    Apply();
}

void SetTrees::Apply() {
    if (trees.empty()) return;
    auto next = [this] {
        seed = seed * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after short cycles, so they are dropped before
        // the remainders are taken.
        return seed >> 8;
    };
    for (MeshRenderer* r : GetObject()->GetComponentsInChildren<MeshRenderer>(true)) {
        Object* o = r->GetObject();
        const std::string& name = o->Name();
        if (name.find("tree") != std::string::npos) {
            Object* t = trees[next() % trees.size()].Get();
            auto* tr = t ? t->GetComponent<MeshRenderer>() : nullptr;
            // A template without a renderer on its own object leaves this tree unchanged.
            if (!tr) continue;
            o->SetLocalScale(t->LocalScale());
            r->SetSharedMaterials(tr->SharedMaterials());
            o->SetLocalEulerAngles({0, float(next() % 360), 0});
        } else if (name.find("gardenbed") != std::string::npos && o->ChildCount() == 0) {
            Object* t = trees[next() % trees.size()].Get();
            if (!t) continue;
            Object* tree = Object::Instantiate(*t, o);
            // The name and the new child matter on a later pass: the bed no longer counts as
            // empty.
            tree->SetName("tree");
            tree->SetLocalPosition({0, 0, 0});
            tree->SetLocalEulerAngles({0, float(next() % 360), 0});
        }
    }
}

void SetTrees::RemapReferences(const CloneMap& map) { map.Remap(trees); }
