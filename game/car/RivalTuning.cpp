/*
 * Dresses a rival once at start. It hides the numbered variants of each kit part, shows one,
 * points the exhaust flames at the rear bumper now shown, and then colours the materials. Preset
 * and random choices pass through the same pick, and what was used is kept in chosen_, which can
 * serve as the preset of a later car.
 */
#include "game/car/RivalTuning.h"

#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextureAsset.h"
#include "engine/vehicle/CarController.h"

#include <string>
#include <vector>

using namespace engine;

namespace {

// Every variant "<kind>/<prefix>N" below the body, hidden; returns them in order of N.
std::vector<Object*> Variants(Object* body, const std::string& kind, const std::string& prefix) {
    // The numbers must run from 0 without a gap, since the search stops at the first one missing.
    std::vector<Object*> out;
    for (int n = 0;; ++n) {
        Object* v = body->Find(kind + "/" + prefix + std::to_string(n));
        if (!v) break;
        v->SetActive(false);
        out.push_back(v);
    }
    return out;
}

} // namespace

void RivalTuning::SetPaint(Material& m, int paint) {
    // Keeps the index inside the three-entry tables below.
    if (paint < 0 || paint > 2) return;
    const Color white(1, 1, 1, 1), grey(0.5f, 0.5f, 0.5f, 1);
    // Each table is indexed by paint: paint 1 has no fresnel or metallic part, while paint 2 has
    // both scales at 1 and the highest candy power, 4.
    const float fresnelScale[3] = {0.75f, 0, 1}, fresnelPower[3] = {0.25f, 0, 0.1f};
    const float metalicScale[3] = {0.25f, 0, 1}, metalicPower[3] = {2, 0, 2}, candyPower[3] = {0, 2, 4};
    m.SetColor("_ReflectColor", white);
    m.SetFloat("_FresnelScale", fresnelScale[paint]);
    m.SetFloat("_FresnelPower", fresnelPower[paint]);
    m.SetColor("_MetalicColor", paint == 1 ? white : grey);
    m.SetFloat("_MetalicScale", metalicScale[paint]);
    m.SetFloat("_MetalicPower", metalicPower[paint]);
    m.SetColor("_CandyColor", white);
    m.SetFloat("_CandyScale", 0);
    m.SetFloat("_CandyPower", candyPower[paint]);
}

void RivalTuning::Start() {
    Object* body = GetObject();
    Object* root = body->Parent() ? body->Parent() : body;
    // The order here is the order of Look::kit, and the rear bumper has to stay at index 1 for the
    // flame points below.
    const std::pair<const char*, const char*> kinds[5] = {
        {"frontBumpers", "bumperF"}, {"rearBumpers", "bumperR"}, {"skirts", "skirt"}, {"wings", "wing"}, {"hoods", "hood"}};
    std::vector<Object*> kits[5];
    for (int k = 0; k < 5; ++k) kits[k] = Variants(body, kinds[k].first, kinds[k].second);
    // a preset index out of range (another model) falls back to a random one
    auto pick = [this](int preset, int count) {
        // With two wings, a preset of 1 is used as it is, while 3 or -1 leads to a random choice.
        return preset >= 0 && preset < count ? preset : Random::Range(0, count - 1);
    };
    const Look want = preset.value_or(Look{});
    Object* rearBumper = nullptr;
    for (int k = 0; k < 5; ++k) {
        // A model without this part keeps -1 in chosen_.
        if (kits[k].empty()) continue;
        chosen_.kit[size_t(k)] = pick(want.kit[size_t(k)], int(kits[k].size()));
        Object* shown = kits[k][size_t(chosen_.kit[size_t(k)])];
        shown->SetActive(true);
        if (k == 1) rearBumper = shown;
    }
    if (auto* c = root->GetComponent<CarController>(); c && rearBumper) {
        // The old points are dropped first, so flames do not stay at the exhaust of a bumper that
        // is now hidden. A bumper without pivots leaves the list empty.
        c->flamePoints->clear();
        for (int n = 0;; ++n) {
            Object* p = rearBumper->Find("exhausts/exhaust0/flamePivot" + std::to_string(n));
            if (!p) break;
            c->flamePoints->push_back(p);
        }
    }
    chosen_.color = pick(want.color, int(colors.size()));
    // The scene's name picks the cube map, "Cubemaps/city" in the scene "city"; when none loads,
    // the materials keep the one they have.
    auto cube = Resources::Load<TextureAsset>("Cubemaps/" + SceneManager::ActiveSceneName());
    for (MeshRenderer* r : body->GetComponentsInChildren<MeshRenderer>(true))
        for (const auto& m : r->SharedMaterials()) {
            if (!m) continue;
            if (cube && m->HasProperty("_Cube")) m->SetTexture("_Cube", cube);
            // The colour is written to the material itself and no copy is made here, so whatever
            // else uses that material changes too.
            if (m->name.find("body") != std::string::npos) {
                m->SetColor("_Color", colors[size_t(chosen_.color)]);
                SetPaint(*m, 0);
            }
        }
    // The neons are looked up from the root rather than the body, and numbers that do not exist
    // are skipped.
    for (int n = 0; n < 4; ++n)
        if (Object* neon = root->Find("neonAndShadow/neon" + std::to_string(n))) neon->SetActive(false);
}
