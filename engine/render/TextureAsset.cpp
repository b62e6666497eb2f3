#include "engine/render/TextureAsset.h"

#include "engine/render/GLContext.h"

#include <algorithm>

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
        GLfloat maxAniso = 1.f;
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &maxAniso);
        glTexParameterf(target, GL_TEXTURE_MAX_ANISOTROPY_EXT, std::clamp(float(aniso_), 1.f, maxAniso));
    }
}

} // namespace engine
