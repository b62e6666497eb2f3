#pragma once
// Anything a material can sample: 2D images, cube maps and render targets. Holds the sampling
// settings and the OpenGL name; the pixels live in the derived classes.
#include "engine/core/Resources.h"

#include <cstdint>
#include <string>

namespace engine {

enum class FilterMode { Point, Bilinear, Trilinear };
enum class WrapMode { Repeat, Clamp };

class TextureAsset : public Resource {
public:
    TextureAsset() = default;
    TextureAsset(const TextureAsset&) = delete;
    TextureAsset& operator=(const TextureAsset&) = delete;
    ~TextureAsset() override;

    std::string name;

    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual bool IsCube() const { return false; }

    FilterMode Filter() const { return filter_; }
    void SetFilter(FilterMode f) { filter_ = f; samplerDirty_ = true; }
    WrapMode Wrap() const { return wrap_; }
    void SetWrap(WrapMode w) { wrap_ = w; samplerDirty_ = true; }
    // 0 or 1 = off; up to 16.
    int AnisoLevel() const { return aniso_; }
    void SetAnisoLevel(int level) { aniso_ = level; samplerDirty_ = true; }

    // The OpenGL texture name in the current context, uploading pending pixels first.
    // 0 without a context.
    virtual unsigned GLId() = 0;

    // The most anisotropy the samplers use on this device (1 on a software rasteriser).
    static float MaxAnisotropy();

protected:
    // Applies filter/wrap/anisotropy to the bound texture when they changed.
    void ApplySampler(unsigned target, bool hasMips);
    // True when `glId_` belongs to the context that is current now.
    bool GLValid() const;
    void ForgetGL(); // deletes the GL texture if its context is still current
    unsigned glId_ = 0;
    void* glContext_ = nullptr;
    bool samplerDirty_ = true;

private:
    FilterMode filter_ = FilterMode::Bilinear;
    WrapMode wrap_ = WrapMode::Repeat;
    int aniso_ = 1;
};

} // namespace engine
