#pragma once
// Renderer-side details of the built-in shaders: the uniforms every program may use and the
// fixed texture units. Not needed by game code.
#include "engine/render/Shader.h"

namespace engine {

enum ShaderBuiltin {
    kBuiltinModel = 0,   // mat4 u_Model
    kBuiltinViewProj,    // mat4 u_ViewProj
    kBuiltinNormalMatrix,// mat3 u_NormalMatrix
    kBuiltinCameraPos,   // vec3 u_CameraPos
    kBuiltinSunDir,      // vec3 u_SunDir: towards the sun
    kBuiltinSunColor,    // vec3 u_SunColor
    kBuiltinAmbient,     // vec3 u_Ambient
    kBuiltinFillDir,     // vec3 u_FillDir[2]: towards each fill light
    kBuiltinFillColor,   // vec3 u_FillColor[2]: black when there is no such light
    kBuiltinFogColor,    // vec3 u_FogColor
    kBuiltinFogRange,    // vec2 u_FogRange: linear fog from x to y metres; no fog when y <= x
    kBuiltinCount
};

struct Shader::Source {
    const char* vertex;
    const char* fragment;
};

// Shaders the renderer draws with itself (sky and flares); not found by Shader::Find.
Shader* SkyboxShader();
Shader* FlareShader();

// Registers every built-in shader once.
void EnsureBuiltinShaders();

} // namespace engine
