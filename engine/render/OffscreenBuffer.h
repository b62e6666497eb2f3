#pragma once
// A colour and depth buffer pair for drawing off the screen: the multisampled buffer of
// anti-aliased cameras and the smaller buffer the scene is drawn into at a render scale below 1.
// Remade when its size, sample count or GL context changes.
namespace engine {

class OffscreenBuffer {
public:
    // Binds for drawing with the viewport over all of it; false if the driver refuses the format.
    bool Bind(int width, int height, int samples);
    unsigned Framebuffer() const { return fbo_; }
    int Width() const { return width_; }
    int Height() const { return height_; }

private:
    void Release();
    unsigned fbo_ = 0, color_ = 0, depth_ = 0;
    int width_ = 0, height_ = 0, samples_ = 0;
    bool complete_ = false;
    void* context_ = nullptr;
};

} // namespace engine
