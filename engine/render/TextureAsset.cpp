#include "engine/render/TextureAsset.h"

#include "engine/render/GLContext.h"

#include <algorithm>
#include <string>

namespace engine {

TextureAsset::~TextureAsset() { ForgetGL(); }

bool TextureAsset::GLValid() const { return glId_ != 0 && glContext_ == CurrentGLContext(); }

void TextureAsset::ForgetGL() {
    if (glId_ && glContext_ == CurrentGLContext()) glDeleteTextures(1, &glId_);
    glId_ = 0;
    glContext_ = nullptr;
}

void TextureAsset::ApplySampler(unsigned target, bool hasMips) {
    if (!samplerDirty_) return;
    samplerDirty_ = false;
    GLint mag = filter_ == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    GLint min = mag;
    if (hasMips) min = filter_ == FilterMode::Point       ? GL_NEAREST_MIPMAP_NEAREST
                       : filter_ == FilterMode::Bilinear ? GL_LINEAR_MIPMAP_NEAREST
                                                         : GL_LINEAR_MIPMAP_LINEAR;
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, min);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, mag);
    GLint wrap = (wrap_ == WrapMode::Repeat && target == GL_TEXTURE_2D) ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(target, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(target, GL_TEXTURE_WRAP_T, wrap);
    if (target == GL_TEXTURE_CUBE_MAP) glTexParameteri(target, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
    // Anisotropic filtering is an extension on GL 3.3 and GLES 3.0: use it where present.
    if (epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") ||
        epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic")) {
        glTexParameterf(target, GL_TEXTURE_MAX_ANISOTROPY_EXT, std::clamp(float(aniso_), 1.f, MaxAnisotropy()));
    }
}

float TextureAsset::MaxAnisotropy() {
    // A software rasteriser filters anisotropically one sample at a time: a car wearing a
    // 16x atlas drops from 60 to 9 frames a second there. Textures keep the level they ask
    // for; only the sampler is capped.
    static const float cap = [] {
        GLfloat maxAniso = 1.f;
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &maxAniso);
        const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        std::string r = renderer ? renderer : "";
        bool software = r.find("llvmpipe") != std::string::npos || r.find("softpipe") != std::string::npos ||
                        r.find("Software") != std::string::npos;
        return software ? 1.f : std::max(1.f, float(maxAniso));
    }();
    return cap;
}

} // namespace engine
