#include "content/cars/RivalMaterial.h"

#include "engine/core/Resources.h"
#include "engine/render/Material.h"

namespace content {

std::shared_ptr<engine::Material> MakeRivalMaterial() {
    using engine::Color;
    // The gloss finish in the first colour of the rival palette (a deep red); the name keeps
    // "body" so the dressing step recognises it as paint.
    auto m = engine::Material::Create("Car/Reflective_Diffuse", "body_rival");
    m->SetMainColor(Color(0.5f, 0.f, 0.f, 1.f));
    m->SetColor("_ReflectColor", Color::White());
    m->SetFloat("_FresnelScale", 0.75f);
    m->SetFloat("_FresnelPower", 0.25f);
    m->SetColor("_MetalicColor", Color(0.5f, 0.5f, 0.5f, 1.f));
    m->SetFloat("_MetalicScale", 0.25f);
    m->SetFloat("_MetalicPower", 2.f);
    m->SetColor("_CandyColor", Color::White());
    m->SetFloat("_CandyScale", 0.f);
    m->SetFloat("_CandyPower", 0.f);
    return m;
}

void RegisterRivalMaterialResource() {
    engine::Resources::Register("body_rival",
                                [](const std::string&) -> std::shared_ptr<engine::Resource> { return MakeRivalMaterial(); });
}

} // namespace content
