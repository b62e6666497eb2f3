/*
 * Allocates a framebuffer with colour and depth renderbuffers and reuses it from call to call.
 * Bind compares the request with the stored size, sample count and context; on a difference it
 * runs Release, makes new GL objects and stores whether they are complete. A matching request goes
 * straight to binding.
 */
#include "engine/render/OffscreenBuffer.h"

#include "engine/core/Log.h"
#include "engine/render/GLContext.h"

namespace engine {

void OffscreenBuffer::Release() {
    // GL names belong to the context that made them, so deleting them under another context could
    // free unrelated objects with the same numbers.
    if (fbo_ && context_ == CurrentGLContext()) {
        glDeleteFramebuffers(1, &fbo_);
        glDeleteRenderbuffers(1, &color_);
        glDeleteRenderbuffers(1, &depth_);
    }
    fbo_ = color_ = depth_ = 0;
    width_ = height_ = samples_ = 0;
    complete_ = false;
}

bool OffscreenBuffer::Bind(int width, int height, int samples) {
    void* ctx = CurrentGLContext();
    if (context_ != ctx) fbo_ = color_ = depth_ = 0, width_ = height_ = 0; // names of a gone context
    if (!fbo_ || width_ != width || height_ != height || samples_ != samples) {
        Release();
        context_ = ctx;
        width_ = width;
        height_ = height;
        samples_ = samples;
        glGenFramebuffers(1, &fbo_);
        glGenRenderbuffers(1, &color_);
        glGenRenderbuffers(1, &depth_);
        glBindRenderbuffer(GL_RENDERBUFFER, color_);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, depth_);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
        // The result is kept with the names, so repeated calls with the same arguments in the same
        // context return false without allocating or logging again.
        complete_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        if (!complete_) Log::Warning(samples > 0 ? "Anti-aliasing is not available" : "Off-screen drawing is not available");
    }
    if (!complete_) return false;
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, width, height);
    return true;
}

} // namespace engine
