#pragma once
// A shader plus named values. Values are kept by name whatever the shader: they survive a
// switch of shader, and a property reads back its shader's default until it is set.
// HasProperty asks the shader (declared, set or not).
#include "engine/core/Math.h"
#include "engine/core/Resources.h"
#include "engine/render/Shader.h"
#include "engine/render/TextureAsset.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Texture;

class Material : public Resource {
public:
    // "Diffuse" when `shader` is null.
    explicit Material(Shader* shader = nullptr, std::string name = "Material");
    Material(std::string_view shaderName, std::string name);
    Material(const Material& other); // same shader and values, same name
    Material& operator=(const Material&) = delete;
    static std::shared_ptr<Material> Create(std::string_view shaderName, std::string name);

    std::string name;

    Shader* GetShader() const { return shader_; }
    void SetShader(Shader* shader); // null is ignored
    bool HasProperty(std::string_view property) const { return shader_->HasProperty(property); }
    bool HasProperty(int id) const { return shader_->HasProperty(id); }

    // Draw order among materials: the shader's queue unless set (-1 = from the shader).
    int RenderQueue() const { return renderQueue_ >= 0 ? renderQueue_ : shader_->RenderQueue(); }
    void SetRenderQueue(int q) { renderQueue_ = q; }

    void SetFloat(std::string_view property, float v) { SetFloat(PropertyToID(property), v); }
    void SetFloat(int id, float v);
    float GetFloat(std::string_view property) const { return GetFloat(PropertyToID(property)); }
    float GetFloat(int id) const;
    void SetInt(std::string_view property, int v) { SetFloat(property, float(v)); }
    int GetInt(std::string_view property) const { return int(GetFloat(property)); }

    void SetColor(std::string_view property, const Color& c) { SetColor(PropertyToID(property), c); }
    void SetColor(int id, const Color& c);
    Color GetColor(std::string_view property) const { return GetColor(PropertyToID(property)); }
    Color GetColor(int id) const;
    // The main colour, "_Color".
    Color MainColor() const;
    void SetMainColor(const Color& c);

    void SetVector(std::string_view property, const Vec4& v) { SetVector(PropertyToID(property), v); }
    void SetVector(int id, const Vec4& v);
    Vec4 GetVector(std::string_view property) const { return GetVector(PropertyToID(property)); }
    Vec4 GetVector(int id) const;

    // Textures, cube maps and render targets (a cube render target fits a cube property).
    // nullptr clears the property back to the shader's default.
    void SetTexture(std::string_view property, std::shared_ptr<TextureAsset> t) { SetTexture(PropertyToID(property), std::move(t)); }
    void SetTexture(int id, std::shared_ptr<TextureAsset> t);
    std::shared_ptr<TextureAsset> GetTexture(std::string_view property) const { return GetTexture(PropertyToID(property)); }
    std::shared_ptr<TextureAsset> GetTexture(int id) const;
    // The same as a 2D image, or nullptr when unset or of another kind.
    std::shared_ptr<Texture> GetTexture2D(std::string_view property) const;
    // "_MainTex".
    std::shared_ptr<TextureAsset> MainTexture() const;
    void SetMainTexture(std::shared_ptr<TextureAsset> t);

    // Was this property set on this material (not just a default)?
    bool IsSet(std::string_view property) const;
    void CopyPropertiesFrom(const Material& other);

    // --- renderer side ---
    struct Value {
        int id;
        PropertyType type;
        Vec4 v{0.f};
        std::shared_ptr<TextureAsset> texture;
    };
    const std::vector<Value>& Values() const { return values_; }
    // Bumped on every change; lets the renderer skip unchanged uniforms.
    unsigned Version() const { return version_; }

private:
    Value* Find(int id);
    const Value* Find(int id) const;
    Value& Slot(int id, PropertyType type);
    Vec4 DefaultOf(int id) const;

    Shader* shader_;
    int renderQueue_ = -1;
    std::vector<Value> values_;
    unsigned version_ = 0;
};

} // namespace engine
