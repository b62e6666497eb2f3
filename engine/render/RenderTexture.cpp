/*
 * Creates a colour texture, a framebuffer and an optional depth renderbuffer the first time they
 * are needed, and reads pixels back to the CPU. GLId, Bind and ReadPixels go through Create, which
 * returns at once when the objects are already there. The cube face attached last is remembered in
 * boundFace_, so Bind changes the attachment when another face is asked for. Building the objects
 * and reading pixels both leave framebuffer 0 bound, so a caller that was drawing elsewhere must
 * bind its own target again.
 */
#include "engine/render/RenderTexture.h"

#include "engine/core/Log.h"
#include "engine/render/GLContext.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace engine {

RenderTexture::RenderTexture(int width, int height, int depthBits, TextureDimension dim)
    : width_(std::max(width, 1)), height_(std::max(height, 1)), depthBits_(depthBits), dim_(dim) {
    SetWrap(WrapMode::Clamp);
    // GL requires square cube faces, so the height passed in is ignored.
    if (dim == TextureDimension::Cube) height_ = width_;
}

std::shared_ptr<RenderTexture> RenderTexture::Create(int width, int height, int depthBits, TextureDimension dim) {
    return std::make_shared<RenderTexture>(width, height, depthBits, dim);
}

RenderTexture::~RenderTexture() { Release(); }

bool RenderTexture::IsCreated() const { return GLValid() && fbo_ != 0; }

bool RenderTexture::Create() {
    if (IsCreated()) return true;
    if (!HasGLContext()) return false;
    // Old names are forgotten, not deleted: ones from another context could match live objects in
    // this one.
    glId_ = fbo_ = depth_ = 0;
    glContext_ = CurrentGLContext();
    samplerDirty_ = true;
    GLenum target = IsCube() ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
    glGenTextures(1, &glId_);
    glBindTexture(target, glId_);
    if (IsCube())
        for (int f = 0; f < 6; ++f)
            glTexImage2D(GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + f), 0, GL_RGBA8, width_, height_, 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, nullptr);
    else
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    ApplySampler(target, false);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    if (depthBits_ > 0) {
        glGenRenderbuffers(1, &depth_);
        glBindRenderbuffer(GL_RENDERBUFFER, depth_);
        glRenderbufferStorage(GL_RENDERBUFFER, depthBits_ <= 16 ? GL_DEPTH_COMPONENT16 : GL_DEPTH_COMPONENT24,
                              width_, height_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    }
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                           IsCube() ? GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X) : GLenum(GL_TEXTURE_2D), glId_, 0);
    // Matches the +X attachment just made, so a first Bind(0) on a cube need not attach it again.
    boundFace_ = 0;
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        Log::Error("RenderTexture could not be made");
        // Clears fbo_, so IsCreated stays false and the next use tries the whole creation again.
        Release();
        return false;
    }
    return true;
}

void RenderTexture::Release() {
    if (glContext_ && glContext_ == CurrentGLContext()) {
        if (fbo_) glDeleteFramebuffers(1, &fbo_);
        if (depth_) glDeleteRenderbuffers(1, &depth_);
    }
    fbo_ = depth_ = 0;
    boundFace_ = -1;
    ForgetGL();
}

unsigned RenderTexture::GLId() {
    if (!Create()) return 0;
    if (samplerDirty_) {
        GLenum target = IsCube() ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
        glBindTexture(target, glId_);
        ApplySampler(target, false);
    }
    return glId_;
}

bool RenderTexture::Bind(int cubeFace) {
    if (!Create()) return false;
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    if (IsCube() && boundFace_ != cubeFace) {
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + cubeFace),
                               glId_, 0);
        boundFace_ = cubeFace;
    }
    glViewport(0, 0, width_, height_);
    return true;
}

bool RenderTexture::ReadPixels(Texture& dst, int x, int y, int w, int h, int dx, int dy, int cubeFace) {
    if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > width_ || y + h > height_ || dx < 0 || dy < 0 ||
        dx + w > dst.Width() || dy + h > dst.Height())
        return false;
    if (!Bind(cubeFace)) return false;
    std::vector<Color32> block(std::size_t(w) * std::size_t(h));
    // Four bytes per pixel already end every row on a multiple of 4, so the rows land in the
    // vector without padding.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // Cube faces are stored top row first (see CubeMap); read the mirrored rows and turn them.
    int readY = IsCube() ? height_ - y - h : y;
    // For a 64-row face, asking for y 0 and h 16 reads GL rows 48 to 63; the swap below then puts
    // row 63 first. With an odd h the middle row stays where it is.
    glReadPixels(x, readY, w, h, GL_RGBA, GL_UNSIGNED_BYTE, block.data());
    if (IsCube())
        for (int r = 0; r < h / 2; ++r)
            std::swap_ranges(&block[std::size_t(r) * std::size_t(w)], &block[std::size_t(r + 1) * std::size_t(w)],
                             &block[std::size_t(h - 1 - r) * std::size_t(w)]);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return dst.SetPixels32(dx, dy, w, h, block);
}

std::shared_ptr<Texture> RenderTexture::ToTexture(int cubeFace) {
    auto t = Texture::Create(width_, height_);
    if (!ReadPixels(*t, 0, 0, width_, height_, 0, 0, cubeFace)) return nullptr;
    return t;
}

} // namespace engine
