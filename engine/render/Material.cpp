/*
 * Keeps a material's property values in a flat list keyed by integer id, beside the shader that
 * supplies defaults. Value setters reach their entry through Slot, which finds or adds it and
 * bumps the version the renderer compares. Getters search the list linearly and fall back to
 * DefaultOf, except texture getters, which give null for an unset id. Clearing a texture removes
 * its entry, so the property counts as unset again.
 */
#include "engine/render/Material.h"

#include "engine/render/Texture.h"

namespace engine {

namespace {
Shader* OrDiffuse(Shader* s) { return s ? s : Shader::Find("Diffuse"); }
const int kColorId = PropertyToID("_Color");
const int kMainTexId = PropertyToID("_MainTex");
} // namespace

Material::Material(Shader* shader, std::string n) : name(std::move(n)), shader_(OrDiffuse(shader)) {}

Material::Material(std::string_view shaderName, std::string n)
    : name(std::move(n)), shader_(OrDiffuse(Shader::Find(shaderName))) {}

// The version is left out, so a copy starts again at 0. Textures are shared with the source, since
// only their pointers are copied.
Material::Material(const Material& o)
    : Resource(), name(o.name), shader_(o.shader_), renderQueue_(o.renderQueue_), values_(o.values_) {}

std::shared_ptr<Material> Material::Create(std::string_view shaderName, std::string n) {
    return std::make_shared<Material>(shaderName, std::move(n));
}

void Material::SetShader(Shader* shader) {
    if (!shader || shader == shader_) return;
    shader_ = shader;
    ++version_;
}

Material::Value* Material::Find(int id) {
    for (auto& v : values_)
        if (v.id == id) return &v;
    return nullptr;
}

const Material::Value* Material::Find(int id) const {
    for (auto& v : values_)
        if (v.id == id) return &v;
    return nullptr;
}

// Bumps the version before the caller writes, even if the new value equals the old. The returned
// reference points into values_, so use it at once: a later insertion or erasure can invalidate
// it. Reusing an entry changes its type but leaves its other payload in place.
Material::Value& Material::Slot(int id, PropertyType type) {
    ++version_;
    if (Value* v = Find(id)) {
        v->type = type;
        return *v;
    }
    values_.push_back({id, type, Vec4(0.f), nullptr});
    return values_.back();
}

Vec4 Material::DefaultOf(int id) const {
    if (const ShaderProperty* p = shader_->FindProperty(id)) return p->defaultValue;
    return Vec4(0.f);
}

void Material::SetFloat(int id, float v) { Slot(id, PropertyType::Float).v = Vec4(v, 0, 0, 0); }
// The stored type is not checked, so reading a property set as a vector (3, 4, 5, 6) gives 3.
float Material::GetFloat(int id) const {
    const Value* v = Find(id);
    return v ? v->v.x : DefaultOf(id).x;
}

void Material::SetColor(int id, const Color& c) { Slot(id, PropertyType::Color).v = c.ToVec4(); }
Color Material::GetColor(int id) const {
    Vec4 v = Find(id) ? Find(id)->v : DefaultOf(id);
    return {v.x, v.y, v.z, v.w};
}
Color Material::MainColor() const { return GetColor(kColorId); }
void Material::SetMainColor(const Color& c) { SetColor(kColorId, c); }

void Material::SetVector(int id, const Vec4& v) { Slot(id, PropertyType::Vector).v = v; }
Vec4 Material::GetVector(int id) const {
    const Value* v = Find(id);
    return v ? v->v : DefaultOf(id);
}

void Material::SetTexture(int id, std::shared_ptr<TextureAsset> t) {
    if (!t) {
        for (std::size_t i = 0; i < values_.size(); ++i)
            if (values_[i].id == id) {
                values_.erase(values_.begin() + std::ptrdiff_t(i));
                // Reached only when an entry was removed; clearing an unset property leaves the
                // version alone.
                ++version_;
                return;
            }
        return;
    }
    PropertyType type = t->IsCube() ? PropertyType::Cube : PropertyType::Texture;
    Slot(id, type).texture = std::move(t);
}

std::shared_ptr<TextureAsset> Material::GetTexture(int id) const {
    const Value* v = Find(id);
    return v ? v->texture : nullptr;
}

std::shared_ptr<Texture> Material::GetTexture2D(std::string_view property) const {
    return std::dynamic_pointer_cast<Texture>(GetTexture(property));
}

std::shared_ptr<TextureAsset> Material::MainTexture() const { return GetTexture(kMainTexId); }
void Material::SetMainTexture(std::shared_ptr<TextureAsset> t) { SetTexture(kMainTexId, std::move(t)); }

bool Material::IsSet(std::string_view property) const { return Find(PropertyToID(property)) != nullptr; }

// Replaces the whole list rather than merging, so values set only here are lost. Shader and render
// queue stay as they were.
void Material::CopyPropertiesFrom(const Material& other) {
    values_ = other.values_;
    ++version_;
}

} // namespace engine
