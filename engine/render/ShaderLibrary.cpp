// The built-in shaders: GLSL 330 kept inside what GLES 3.0 also has (no geometry stages, no
// doubles, explicit locations only for inputs and outputs, precision written out).
#include "engine/render/ShaderLibrary.h"

#include <deque>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace engine {

void RegisterShader(Shader* s);

namespace {

const char* kHeader = "#version 330 core\nprecision highp float;\n";

const char* kStandardVertex = R"(
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec2 a_UV;
layout(location = 3) in vec4 a_Color;
uniform mat4 u_Model;
uniform mat4 u_ViewProj;
uniform mat3 u_NormalMatrix;
uniform vec3 u_CameraPos;
uniform vec2 u_FogRange;
out vec3 v_WorldPos;
out vec3 v_Normal;
out vec2 v_UV;
out vec4 v_Color;
out float v_Fog; // 1 clear, 0 all fog
void main() {
    vec4 world = u_Model * vec4(a_Position, 1.0);
    v_WorldPos = world.xyz;
    float span = u_FogRange.y - u_FogRange.x;
    v_Fog = span > 0.0 ? clamp((u_FogRange.y - length(world.xyz - u_CameraPos)) / span, 0.0, 1.0) : 1.0;
    v_Normal = u_NormalMatrix * a_Normal;
    v_UV = a_UV;
    v_Color = a_Color;
    gl_Position = u_ViewProj * world;
}
)";

// The standard vertex with the main texture shifted by "_MainTex_Offset" (scrolling signs).
const char* ScrollVertex() {
    static const std::string text = [] {
        std::string v = kStandardVertex;
        v.replace(v.find("v_UV = a_UV;"), 12, "v_UV = a_UV + _MainTex_Offset.xy;");
        v.replace(v.find("out vec3 v_WorldPos;"), 0, "uniform vec4 _MainTex_Offset;\n");
        return v;
    }();
    return text.c_str();
}

// Shared lighting: one sun, up to two fill lights, ambient light, all in the game's world space.
const char* kLightingCommon = R"(
in vec3 v_WorldPos;
in vec3 v_Normal;
in vec2 v_UV;
in vec4 v_Color;
in float v_Fog;
uniform vec3 u_CameraPos;
uniform vec3 u_FogColor;
uniform vec3 u_SunDir;
uniform vec3 u_SunColor;
uniform vec3 u_Ambient;
uniform vec3 u_FillDir[2];
uniform vec3 u_FillColor[2];
layout(location = 0) out vec4 o_Color;
vec3 Diffuse(vec3 n) {
    vec3 c = u_Ambient + u_SunColor * max(dot(n, u_SunDir), 0.0);
    for (int i = 0; i < 2; ++i) c += u_FillColor[i] * max(dot(n, u_FillDir[i]), 0.0);
    return c;
}
vec3 Fogged(vec3 c) { return mix(u_FogColor, c, v_Fog); }
)";

// The car paint. Finish properties, as the paint menu's finishes use them:
//   base colour    = "_Color" x "_MainTex", shifted towards "_CandyColor" at grazing angles by
//                    clamp(_CandyScale * (1 - n.v)^(_CandyPower / 4), 0, 1)   (chameleon)
//   metallic sheen = colour x "_MetalicColor" x _MetalicScale x (n.v)^_MetalicPower x sun
//   reflection     = "_Cube" along the mirrored view x "_ReflectColor", weighted by
//                    fresnel = clamp(_FresnelPower + _FresnelScale * (1 - n.v)^3, 0, 1)
//   highlight      = a sharp sun glint for glossy finishes (_FresnelScale > 0)
const char* kCarPaintCommon = R"(
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform samplerCube _Cube;
uniform vec4 _ReflectColor;
uniform float _FresnelScale;
uniform float _FresnelPower;
uniform vec4 _MetalicColor;
uniform float _MetalicScale;
uniform float _MetalicPower;
uniform vec4 _CandyColor;
uniform float _CandyScale;
uniform float _CandyPower;
vec3 PaintBase(vec3 paint, float nv) {
    float candy = clamp(_CandyScale * pow(1.0 - nv, max(_CandyPower * 0.25, 0.05)), 0.0, 1.0);
    return mix(paint, _CandyColor.rgb, candy);
}
vec3 Finish(vec3 colour, vec3 n, vec3 v, float nv) {
    vec3 lit = colour * Diffuse(n);
    float sun = max(dot(n, u_SunDir), 0.0);
    lit += colour * _MetalicColor.rgb * _MetalicScale * pow(max(nv, 0.001), max(_MetalicPower, 0.05)) * u_SunColor * (0.35 + 0.65 * sun);
    float fresnel = clamp(_FresnelPower + _FresnelScale * pow(1.0 - nv, 3.0), 0.0, 1.0);
    vec3 r = reflect(-v, n);
    vec3 env = texture(_Cube, r).rgb * _ReflectColor.rgb;
    vec3 c = lit * (1.0 - 0.5 * fresnel) + env * fresnel;
    vec3 h = normalize(u_SunDir + v);
    float gloss = clamp(_FresnelScale, 0.0, 1.0);
    c += u_SunColor * gloss * (pow(max(dot(n, h), 0.0), 120.0) * 1.5 + pow(max(dot(n, h), 0.0), 16.0) * 0.08) * step(0.0, dot(n, u_SunDir));
    for (int i = 0; i < 2; ++i) { // a softer glint for each fill light
        vec3 hf = normalize(u_FillDir[i] + v);
        c += u_FillColor[i] * gloss * pow(max(dot(n, hf), 0.0), 60.0) * 0.6 * step(0.0, dot(n, u_FillDir[i]));
    }
    return c;
}
// What every car shader starts from at this pixel.
struct Surface {
    vec3 n;     // normal
    vec3 v;     // towards the camera
    float nv;   // their cosine, 0..1
    vec4 base;  // paint colour times the main texture
};
Surface SurfaceHere() {
    Surface f;
    f.n = normalize(v_Normal);
    f.v = normalize(u_CameraPos - v_WorldPos);
    f.nv = clamp(dot(f.n, f.v), 0.0, 1.0);
    f.base = _Color * texture(_MainTex, v_UV);
    return f;
}
)";

const char* kCarFragment = R"(
uniform sampler2D _DecalTexMiddle;
void main() {
    Surface f = SurfaceHere();
    vec3 colour = PaintBase(f.base.rgb, f.nv);
    vec4 decal = texture(_DecalTexMiddle, v_UV);
    colour = mix(colour, decal.rgb, decal.a);
    o_Color = vec4(Fogged(Finish(colour, f.n, f.v, f.nv)), f.base.a);
}
)";

const char* kCarOffsetFragment = R"(
void main() {
    Surface f = SurfaceHere();
    o_Color = vec4(Fogged(Finish(PaintBase(f.base.rgb, f.nv), f.n, f.v, f.nv)), f.base.a);
}
)";

// The edited layer between the pre-composed lower and upper textures. Placement of the picture
// for an atlas point p (0..1, origin bottom-left), matching the processor's composition:
//   flip:   p.y = 1 - p.y
//   d       = p - (centre + pos)                         (picture centre)
//   r       = d turned counter-clockwise by _DecalRotation (undoes the picture's clockwise turn)
//   q       = r + size / 2, size = (_DecalScaleX, _DecalScaleY)
//   q.x    -= _DecalPerspective * size.x/2 * (q.y - size.y/2) / (size.y/2)   (undoes the shear)
//   picture uv = q / size; outside 0..1 the picture is absent.
// The picture is tinted by "_DecalColor". Neutral values (centre 0.5, pos 0, scale 1, rotation 0,
// perspective 0, flip 0) give uv = p: the whole picture over the whole atlas.
const char* kCarDecalsFragment = R"(
uniform sampler2D _DecalTexDown;
uniform sampler2D _DecalTexMiddle;
uniform sampler2D _DecalTexUp;
uniform vec4 _DecalColor;
uniform float _DecalCenterX;
uniform float _DecalCenterY;
uniform float _DecalPosX;
uniform float _DecalPosY;
uniform float _DecalScaleX;
uniform float _DecalScaleY;
uniform float _DecalRotation;
uniform float _DecalPerspective;
uniform float _DecalFlip;
vec2 DecalPictureUV(vec2 p) {
    if (_DecalFlip > 0.5) p.y = 1.0 - p.y;
    vec2 d = p - vec2(_DecalCenterX + _DecalPosX, _DecalCenterY + _DecalPosY);
    float c = cos(_DecalRotation), s = sin(_DecalRotation);
    vec2 r = vec2(d.x * c - d.y * s, d.y * c + d.x * s);
    vec2 size = vec2(_DecalScaleX, _DecalScaleY);
    vec2 halfSize = 0.5 * size;
    vec2 q = r + halfSize;
    q.x -= _DecalPerspective * halfSize.x * (q.y - halfSize.y) / max(halfSize.y, 1e-6);
    return q / max(size, vec2(1e-6));
}
void main() {
    Surface f = SurfaceHere();
    vec3 colour = PaintBase(f.base.rgb, f.nv);
    vec4 down = texture(_DecalTexDown, v_UV);
    colour = mix(colour, down.rgb, down.a);
    vec2 puv = DecalPictureUV(v_UV);
    vec4 picture = vec4(0.0);
    if (puv.x >= 0.0 && puv.x <= 1.0 && puv.y >= 0.0 && puv.y <= 1.0)
        picture = texture(_DecalTexMiddle, puv) * _DecalColor;
    colour = mix(colour, picture.rgb, picture.a);
    vec4 up = texture(_DecalTexUp, v_UV);
    colour = mix(colour, up.rgb, up.a);
    o_Color = vec4(Fogged(Finish(colour, f.n, f.v, f.nv)), f.base.a);
}
)";

const char* kDiffuseFragment = R"(
uniform vec4 _Color;
uniform sampler2D _MainTex;
void main() {
    vec4 c = _Color * texture(_MainTex, v_UV) * v_Color;
    o_Color = vec4(Fogged(c.rgb * Diffuse(normalize(v_Normal))), c.a);
}
)";

// Lit and alpha blended; a faint reflection makes glass read as glass.
const char* kTransparentFragment = R"(
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform samplerCube _Cube;
void main() {
    vec3 n = normalize(v_Normal);
    vec3 v = normalize(u_CameraPos - v_WorldPos);
    vec4 c = _Color * texture(_MainTex, v_UV) * v_Color;
    float fresnel = 0.08 + 0.6 * pow(1.0 - clamp(abs(dot(n, v)), 0.0, 1.0), 4.0);
    vec3 env = texture(_Cube, reflect(-v, n)).rgb;
    vec3 rgb = c.rgb * Diffuse(n) + env * fresnel;
    o_Color = vec4(Fogged(rgb), clamp(c.a + fresnel * 0.5, 0.0, 1.0));
}
)";

const char* kUnlitFragment = R"(
in vec2 v_UV;
in vec4 v_Color;
in float v_Fog;
uniform vec3 u_FogColor;
uniform vec4 _Color;
uniform sampler2D _MainTex;
layout(location = 0) out vec4 o_Color;
void main() {
    vec4 c = _Color * texture(_MainTex, v_UV) * v_Color;
    o_Color = vec4(mix(u_FogColor, c.rgb, v_Fog), c.a);
}
)";

const char* kBlobShadowFragment = R"(
in vec2 v_UV;
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform float _AlphaHide;
layout(location = 0) out vec4 o_Color;
void main() {
    vec4 c = _Color * texture(_MainTex, v_UV);
    o_Color = vec4(c.rgb, c.a * clamp(_AlphaHide, 0.0, 1.0));
}
)";

// Added light: colour x texture x "_Alpha" (the blinking strips fade it).
const char* kNeonFragment = R"(
in vec2 v_UV;
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform float _Alpha;
layout(location = 0) out vec4 o_Color;
void main() {
    vec4 c = _Color * texture(_MainTex, v_UV);
    o_Color = vec4(c.rgb * c.a * clamp(_Alpha, 0.0, 1.0), 1.0);
}
)";

// The sky: a cube around the camera drawn at the far plane.
const char* kSkyboxVertex = R"(
layout(location = 0) in vec3 a_Position;
uniform mat4 u_ViewProj;
uniform vec3 u_CameraPos;
out vec3 v_Dir;
void main() {
    v_Dir = a_Position;
    vec4 p = u_ViewProj * vec4(u_CameraPos + a_Position, 1.0);
    gl_Position = p.xyww;
}
)";
const char* kSkyboxFragment = R"(
in vec3 v_Dir;
uniform samplerCube _Cube;
layout(location = 0) out vec4 o_Color;
void main() { o_Color = vec4(texture(_Cube, normalize(v_Dir)).rgb, 1.0); }
)";

// Lens flare: a screen-space quad (a_Position.xy in -1..1 around the flare) with a soft glow,
// a bright core and a thin streak.
const char* kFlareVertex = R"(
layout(location = 0) in vec3 a_Position;
uniform mat4 u_Model; // x, y: centre in clip space; z, w: half size in clip space
out vec2 v_Local;
void main() {
    v_Local = a_Position.xy * 2.0;
    gl_Position = vec4(u_Model[0].xy + a_Position.xy * 2.0 * u_Model[0].zw, 0.0, 1.0);
}
)";
const char* kFlareFragment = R"(
in vec2 v_Local;
uniform vec4 _Color;
layout(location = 0) out vec4 o_Color;
void main() {
    float d = length(v_Local);
    float glow = pow(max(1.0 - d, 0.0), 2.5);
    float core = exp(-d * d * 40.0);
    float streak = exp(-abs(v_Local.y) * 60.0) * max(1.0 - abs(v_Local.x), 0.0) * 0.6;
    float k = (glow + core + streak) * _Color.a;
    o_Color = vec4(_Color.rgb * k + vec3(core * _Color.a * 0.5), 1.0);
}
)";


ShaderProperty F(const char* n, float v) { return {n, -1, PropertyType::Float, Vec4(v, 0, 0, 0), ""}; }
ShaderProperty C(const char* n, Vec4 v) { return {n, -1, PropertyType::Color, v, ""}; }
ShaderProperty T(const char* n, const char* def) { return {n, -1, PropertyType::Texture, Vec4(0), def}; }
ShaderProperty Cube(const char* n) { return {n, -1, PropertyType::Cube, Vec4(0), "sky"}; }

const Vec4 kWhite(1), kGrey(0.5f, 0.5f, 0.5f, 1.f);

std::vector<ShaderProperty> CarPaintProperties() {
    // Defaults are the gloss finish.
    return {C("_Color", kWhite),        T("_MainTex", "white"),    Cube("_Cube"),
            C("_ReflectColor", kWhite), F("_FresnelScale", 0.75f), F("_FresnelPower", 0.25f),
            C("_MetalicColor", kGrey),  F("_MetalicScale", 0.25f), F("_MetalicPower", 2.f),
            C("_CandyColor", kWhite),   F("_CandyScale", 0.f),     F("_CandyPower", 0.f)};
}

struct Library {
    std::deque<std::string> texts;
    std::deque<Shader::Source> sources;
    // The version line goes first, then the shared parts, then the body.
    const Shader::Source* Src(const char* vertex, std::initializer_list<const char*> fragmentParts) {
        texts.push_back(std::string(kHeader) + vertex);
        const char* v = texts.back().c_str();
        std::string f = kHeader;
        for (const char* part : fragmentParts) f += part;
        texts.push_back(std::move(f));
        sources.push_back({v, texts.back().c_str()});
        return &sources.back();
    }
    std::vector<std::unique_ptr<Shader>> shaders;
    std::unique_ptr<Shader> skyShader, flareShader;

    Library() {
        auto carProps = CarPaintProperties();
        auto plain = carProps;
        plain.push_back(T("_DecalTexMiddle", "clear"));
        Add("Car/Reflective_Diffuse", plain, Src(kStandardVertex, {kLightingCommon, kCarPaintCommon, kCarFragment}), BlendMode::Opaque, 2000, true, true, 0);

        auto decals = carProps;
        decals.insert(decals.end(),
                      {T("_DecalTexDown", "clear"), T("_DecalTexMiddle", "clear"), T("_DecalTexUp", "clear"),
                       C("_DecalColor", kWhite), F("_DecalCenterX", 0.5f), F("_DecalCenterY", 0.5f),
                       F("_DecalPosX", 0), F("_DecalPosY", 0), F("_DecalScaleX", 1), F("_DecalScaleY", 1),
                       F("_DecalRotation", 0), F("_DecalPerspective", 0), F("_DecalFlip", 0)});
        Add("Car/Reflective_Diffuse_Decals", decals, Src(kStandardVertex, {kLightingCommon, kCarPaintCommon, kCarDecalsFragment}), BlendMode::Opaque, 2000, true, true, 0);
        // Rims sit on the tyre faces: pull them forward in depth so they never flicker.
        Add("Car/Reflective_Diffuse_Offset", carProps, Src(kStandardVertex, {kLightingCommon, kCarPaintCommon, kCarOffsetFragment}), BlendMode::Opaque, 2000, true, true, -1.f);

        Add("Diffuse", {C("_Color", kWhite), T("_MainTex", "white")}, Src(kStandardVertex, {kLightingCommon, kDiffuseFragment}), BlendMode::Opaque, 2000, true, true, 0);
        Add("Unlit", {C("_Color", kWhite), T("_MainTex", "white")}, Src(kStandardVertex, {kUnlitFragment}), BlendMode::Opaque, 2000, true, true, 0);
        Add("Unlit/Scroll", {C("_Color", kWhite), T("_MainTex", "white"), {"_MainTex_Offset", -1, PropertyType::Vector, Vec4(0), ""}},
            Src(ScrollVertex(), {kUnlitFragment}), BlendMode::Opaque, 2000, true, true, 0);
        Add("Transparent", {C("_Color", kWhite), T("_MainTex", "white"), Cube("_Cube")}, Src(kStandardVertex, {kLightingCommon, kTransparentFragment}),
            BlendMode::Alpha, 3000, false, true, 0);
        Add("BlobShadow", {C("_Color", Vec4(0, 0, 0, 0.8f)), T("_MainTex", "blob"), F("_AlphaHide", 1)}, Src(kStandardVertex, {kBlobShadowFragment}),
            BlendMode::Alpha, 2450, false, false, -1.f);
        Add("Neon", {C("_Color", kWhite), T("_MainTex", "white"), F("_Alpha", 1)}, Src(kStandardVertex, {kNeonFragment}), BlendMode::Additive, 3000,
            false, false, 0);
        skyShader = std::make_unique<Shader>("Hidden/Skybox", std::vector<ShaderProperty>{Cube("_Cube")}, Src(kSkyboxVertex, {kSkyboxFragment}),
                                             BlendMode::Opaque, 1000, false, false, 0.f);
        flareShader = std::make_unique<Shader>("Hidden/Flare", std::vector<ShaderProperty>{C("_Color", kWhite)},
                                               Src(kFlareVertex, {kFlareFragment}), BlendMode::Additive, 4000, false, false, 0.f);
    }
    void Add(const char* name, std::vector<ShaderProperty> props, const Shader::Source* src, BlendMode blend,
             int queue, bool depthWrite, bool cullBack, float depthOffset) {
        shaders.push_back(std::make_unique<Shader>(name, std::move(props), src, blend, queue, depthWrite, cullBack,
                                                   depthOffset));
        RegisterShader(shaders.back().get());
    }
};

Library& Lib() {
    static Library lib;
    return lib;
}

} // namespace

void EnsureBuiltinShaders() { Lib(); }
Shader* SkyboxShader() { return Lib().skyShader.get(); }
Shader* FlareShader() { return Lib().flareShader.get(); }

} // namespace engine
