#pragma once
// Named shaders with the properties they declare. Built-in shaders (found by name):
//   "Car/Reflective_Diffuse"         car paint: colour, finish, reflection cube, decal atlas over the paint
//   "Car/Reflective_Diffuse_Decals"  the same, drawing the lower texture, one placed picture, the upper texture
//   "Car/Reflective_Diffuse_Offset"  rims: the car paint pulled slightly towards the camera in depth
//   "Diffuse"      lit texture x colour        "Unlit"   texture x colour, no light
//   "Transparent"  lit, alpha blended          "BlobShadow"  ground shadow, alpha x "_AlphaHide"
//   "Neon"         additive glow, x "_Alpha"
// The GL program is compiled on first use in each context (GLSL 330 within the GLES 3.0 subset).
#include "engine/core/Math.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class PropertyType { Float, Color, Vector, Texture, Cube };

// Process-wide ids for property names ("_Color" -> 3); cheaper than strings in hot code.
int PropertyToID(std::string_view name);
const std::string& PropertyName(int id);

struct ShaderProperty {
    std::string name;
    int id = -1;
    PropertyType type = PropertyType::Float;
    Vec4 defaultValue{0.f};       // floats in x; colours and vectors as xyzw
    std::string defaultTexture;   // "white", "black", "clear", "grey" or "sky" for cubes
};

enum class BlendMode { Opaque, Alpha, Additive };

class Shader {
public:
    // nullptr (and a logged error "Shader not found: <name>") for an unknown name.
    static Shader* Find(std::string_view name);
    static const std::vector<Shader*>& All();

    const std::string& Name() const { return name_; }
    const std::vector<ShaderProperty>& Properties() const { return properties_; }
    bool HasProperty(std::string_view name) const;
    bool HasProperty(int id) const;
    const ShaderProperty* FindProperty(int id) const;
    BlendMode Blend() const { return blend_; }
    int RenderQueue() const { return renderQueue_; } // 2000 opaque, 3000 transparent
    bool DepthWrite() const { return depthWrite_; }
    bool CullBack() const { return cullBack_; }
    float DepthOffset() const { return depthOffset_; }

    // A small number unique per shader, used to sort draws.
    int SortKey() const { return sortKey_; }

    struct Source; // GLSL text, defined with the built-ins
    Shader(std::string name, std::vector<ShaderProperty> props, const Source* src, BlendMode blend,
           int queue, bool depthWrite, bool cullBack, float depthOffset);
    ~Shader();

    // --- GL (used by the renderer) ---
    // Links the program for the current context if needed; 0 when it fails (logged once).
    unsigned Program();
    // Uniform location of a property in the current program (-1 if unused by the GLSL).
    int PropertyLocation(int propertyIndex) const;
    int BuiltinLocation(int builtin) const; // see ShaderBuiltins in ShaderLibrary.h

private:
    std::string name_;
    std::vector<ShaderProperty> properties_;
    const Source* src_;
    BlendMode blend_;
    int renderQueue_;
    bool depthWrite_, cullBack_;
    float depthOffset_;
    int sortKey_ = 0;
    unsigned program_ = 0;
    void* glContext_ = nullptr;
    bool failed_ = false;
    std::vector<int> propLocations_;
    std::vector<int> builtinLocations_;
};

} // namespace engine
