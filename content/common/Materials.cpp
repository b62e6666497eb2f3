/*
 * Turns a material name into a shader, colours and textures by testing the name in a fixed order,
 * the first match winning. Get looks in the set's own cache first and builds only on a miss, so
 * parts asking for the same name share one object. Body paint is read at that moment, which makes
 * the order of SetPaint and Get matter.
 */
#include "content/common/Materials.h"

#include "content/common/GroundGlow.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"

namespace content {
namespace {
bool Has(const std::string& s, const char* t) { return s.find(t) != std::string::npos; }
} // namespace

// Matches fragments anywhere in the name and minds case: "hood_left" takes paint, "Hood" does not.
bool IsPaintMaterialName(const std::string& n) {
    for (const char* t : {"body", "doors", "hood", "mirrors", "roof", "skirt", "trunk", "wing", "bumperF", "bumperR"})
        if (Has(n, t)) return true;
    return false;
}

std::shared_ptr<engine::Material> MaterialSet::Get(const std::string& name) {
    if (auto it = made_.find(name); it != made_.end()) return it->second;
    std::shared_ptr<engine::Material> m;
    using engine::Color;
    // The shared reflection settings of the shiny branches; each of them sets its own main colour
    // afterwards.
    auto gloss = [](engine::Material& mat) {
        mat.SetColor("_ReflectColor", Color::White());
        mat.SetFloat("_FresnelScale", 0.75f);
        mat.SetFloat("_FresnelPower", 0.25f);
        mat.SetColor("_MetalicColor", Color(0.5f, 0.5f, 0.5f, 1));
        mat.SetFloat("_MetalicScale", 0.25f);
        mat.SetFloat("_MetalicPower", 2.f);
        mat.SetColor("_CandyColor", Color::White());
        mat.SetFloat("_CandyScale", 0.f);
        mat.SetFloat("_CandyPower", 0.f);
    };
    // Tested before paint, so a name such as "wheel_body" gets the metal colour rather than the
    // car's. Moving a branch changes the look of names that match two tests.
    if (Has(name, "wheel")) {
        m = engine::Material::Create("Car/Reflective_Diffuse", name);
        gloss(*m);
        m->SetMainColor(Has(name, "lip") ? Color(0.85f, 0.86f, 0.88f) : Color(0.78f, 0.79f, 0.82f));
    } else if (IsPaintMaterialName(name)) {
        m = engine::Material::Create("Car/Reflective_Diffuse", name);
        gloss(*m);
        // The colour is fixed here: a later SetPaint reaches only paint materials not yet made,
        // since cached ones are returned unchanged.
        m->SetMainColor(paint_);
    } else if (name == "window") {
        m = engine::Material::Create("Transparent", name);
        m->SetMainColor(Color(0.05f, 0.06f, 0.08f, 0.7f));
    } else if (name == "lamp_lens") {
        // Clear, with the scene's reflections on it; not "window", so a tint never reaches it.
        m = engine::Material::Create("Transparent", name);
        m->SetMainColor(Color(0.9f, 0.93f, 0.97f, 0.06f));
    } else if (Has(name, "neon")) {
        m = engine::Material::Create("Neon", name);
        m->SetMainColor(Color(0, 0, 0, 1));
        m->SetFloat("_Alpha", 1.f);
        m->SetTexture("_MainTex", NeonGlowTexture()); // a glow on the ground, not a lit plate
    } else if (Has(name, "shadow")) {
        m = engine::Material::Create("BlobShadow", name);
        m->SetMainColor(Color(0, 0, 0, 0.85f));
        m->SetTexture("_MainTex", CarShadowTexture());
        m->SetFloat("_AlphaHide", 1.f);
    } else if (name == "chrome" || Has(name, "chrome")) {
        m = engine::Material::Create("Car/Reflective_Diffuse", name);
        gloss(*m);
        m->SetMainColor(Color(0.9f, 0.9f, 0.92f));
    } else if (Has(name, "brakes")) {
        m = engine::Material::Create("Car/Reflective_Diffuse", name);
        gloss(*m);
        m->SetMainColor(Color(0.12f, 0.12f, 0.12f));
    } else {
        m = engine::Material::Create("Diffuse", name);
        // Near-black is the colour for names that no test below recognises.
        Color c(0.08f, 0.08f, 0.09f);
        // The first three tests need the exact name, the rest a fragment: "tyre_front" matches,
        // while "lights_red_2" stays near-black.
        if (name == "lightsnew") c = Color(0.92f, 0.93f, 0.95f);
        else if (name == "lights_red") c = Color(0.75f, 0.04f, 0.04f);
        else if (name == "number_plate") c = Color(0.86f, 0.86f, 0.82f);
        else if (Has(name, "tyre")) c = Color(0.06f, 0.06f, 0.065f);
        else if (Has(name, "disc")) c = Color(0.45f, 0.45f, 0.47f);
        else if (Has(name, "soot")) c = Color(0.03f, 0.03f, 0.03f);
        else if (Has(name, "cage")) c = Color(0.2f, 0.2f, 0.22f);
        m->SetMainColor(c);
    }
    // Stored under the full name, so two names with identical settings still get separate
    // materials that can be changed independently.
    made_[name] = m;
    return m;
}

} // namespace content
