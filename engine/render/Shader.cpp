/*
 * Compiles and links the GL programs behind named shaders, and keeps two process-wide tables:
 * property names with their ids, and the list of shaders that lookups search. Lookups by name or
 * through All() first make sure the built-in library exists, because building it is what fills the
 * list through RegisterShader. Constructing a Shader only resolves property ids and a sort key; GL
 * work waits for Program(), which needs a current context. A successful Program() also caches the
 * uniform locations, so the location getters give -1 before then.
 */
#include "engine/render/Shader.h"

#include "engine/core/Log.h"
#include "engine/render/GLContext.h"
#include "engine/render/ShaderLibrary.h"

#include <deque>
#include <memory>
#include <string>
#include <unordered_map>

namespace engine {

namespace {
// An id is the name's index in names, and ids maps back the other way. A deque keeps its elements
// in place when it grows, so references handed out by PropertyName stay valid.
struct PropertyIds {
    std::unordered_map<std::string, int> ids;
    std::deque<std::string> names;
};
PropertyIds& Ids() {
    static PropertyIds ids;
    return ids;
}

// Holds plain pointers; the library owns the shaders. The local static exists from the first call,
// so registration doesn't depend on start-up order.
std::vector<Shader*>& Registry() {
    static std::vector<Shader*> all;
    return all;
}

// Must follow the order of ShaderBuiltin, since the location of builtin b is stored at index b.
// The bare name of an array such as u_FillDir gives the location of its first element.
const char* const kBuiltinNames[kBuiltinCount] = {"u_Model",   "u_ViewProj", "u_NormalMatrix", "u_CameraPos",
                                                  "u_SunDir", "u_SunColor", "u_Ambient", "u_FillDir",
                                                  "u_FillColor", "u_FogColor", "u_FogRange"};

GLuint Compile(GLenum type, const char* src, const std::string& shaderName) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        Log::Error("Shader " + shaderName + " does not compile: " + log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}
} // namespace

int PropertyToID(std::string_view name) {
    auto& ids = Ids();
    std::string key(name);
    auto it = ids.ids.find(key);
    if (it != ids.ids.end()) return it->second;
    // The size before the push is the new name's index: with three names stored, the next gets id
    // 3.
    int id = int(ids.names.size());
    ids.names.push_back(key);
    ids.ids.emplace(std::move(key), id);
    return id;
}

const std::string& PropertyName(int id) {
    static const std::string none;
    auto& ids = Ids();
    return id >= 0 && std::size_t(id) < ids.names.size() ? ids.names[std::size_t(id)] : none;
}

Shader::Shader(std::string name, std::vector<ShaderProperty> props, const Source* src, BlendMode blend, int queue,
               bool depthWrite, bool cullBack, float depthOffset)
    : name_(std::move(name)), properties_(std::move(props)), src_(src), blend_(blend), renderQueue_(queue),
      depthWrite_(depthWrite), cullBack_(cullBack), depthOffset_(depthOffset) {
    for (auto& p : properties_) p.id = PropertyToID(p.name);
    static int nextKey = 1;
    sortKey_ = nextKey++;
}

Shader::~Shader() = default;

Shader* Shader::Find(std::string_view name) {
    EnsureBuiltinShaders();
    // If two shaders share a name, the one registered first wins.
    for (Shader* s : Registry())
        if (s->name_ == name) return s;
    Log::Error("Shader not found: " + std::string(name));
    return nullptr;
}

const std::vector<Shader*>& Shader::All() {
    EnsureBuiltinShaders();
    return Registry();
}

// Called by the built-in library for each shader game code may find.
void RegisterShader(Shader* s) { Registry().push_back(s); }

bool Shader::HasProperty(std::string_view name) const {
    for (auto& p : properties_)
        if (p.name == name) return true;
    return false;
}

bool Shader::HasProperty(int id) const { return FindProperty(id) != nullptr; }

const ShaderProperty* Shader::FindProperty(int id) const {
    for (auto& p : properties_)
        if (p.id == id) return &p;
    return nullptr;
}

unsigned Shader::Program() {
    void* ctx = CurrentGLContext();
    if (!ctx) return 0;
    if (program_ && glContext_ == ctx) return program_;
    // A program id means nothing in another context, so it is forgotten, and an earlier failure
    // gets a fresh try.
    if (glContext_ != ctx) { program_ = 0; failed_ = false; }
    if (failed_) return 0;
    // Recorded before compiling so that a failure counts for this context: the next call stops at
    // failed_ without compiling or logging again.
    glContext_ = ctx;
    GLuint vs = Compile(GL_VERTEX_SHADER, src_->vertex, name_);
    GLuint fs = Compile(GL_FRAGMENT_SHADER, src_->fragment, name_);
    if (!vs || !fs) {
        failed_ = true;
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    // Bindings take effect at link time, so they must come before glLinkProgram. They match the
    // locations written in the vertex sources.
    glBindAttribLocation(p, 0, "a_Position");
    glBindAttribLocation(p, 1, "a_Normal");
    glBindAttribLocation(p, 2, "a_UV");
    glBindAttribLocation(p, 3, "a_Color");
    glLinkProgram(p);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        Log::Error("Shader " + name_ + " does not link: " + log);
        glDeleteProgram(p);
        failed_ = true;
        return 0;
    }
    program_ = p;
    // glUniform1i writes to the program in use, so this one must be made current before the
    // texture units are set. It is still current on return.
    glUseProgram(p);
    propLocations_.assign(properties_.size(), -1);
    int unit = 0;
    for (std::size_t i = 0; i < properties_.size(); ++i) {
        propLocations_[i] = glGetUniformLocation(p, properties_[i].name.c_str());
        if (properties_[i].type == PropertyType::Texture || properties_[i].type == PropertyType::Cube) {
            // Each texture property has a fixed unit: its index among the shader's textures.
            if (propLocations_[i] >= 0) glUniform1i(propLocations_[i], unit);
            // Counts even a texture the GLSL doesn't use, so units depend on the property list
            // alone. In the decals shader "_MainTex" gets 0, "_Cube" 1 and "_DecalTexDown" 2.
            ++unit;
        }
    }
    builtinLocations_.assign(kBuiltinCount, -1);
    for (int b = 0; b < kBuiltinCount; ++b) builtinLocations_[std::size_t(b)] = glGetUniformLocation(p, kBuiltinNames[b]);
    return program_;
}

// Takes the position in Properties(), not the id from PropertyToID.
int Shader::PropertyLocation(int propertyIndex) const {
    return propertyIndex >= 0 && std::size_t(propertyIndex) < propLocations_.size()
               ? propLocations_[std::size_t(propertyIndex)]
               : -1;
}

int Shader::BuiltinLocation(int builtin) const {
    return builtin >= 0 && std::size_t(builtin) < builtinLocations_.size() ? builtinLocations_[std::size_t(builtin)]
                                                                           : -1;
}

} // namespace engine
