#pragma once
// A GPU render target with a colour texture and an optional depth buffer; 2D or a cube (six
// faces a camera renders into, one face at a time or all). Created lazily on first use.
#include "engine/render/Texture.h"

#include <memory>

namespace engine {

enum class TextureDimension { Tex2D, Cube };

class RenderTexture : public TextureAsset {
public:
    // depthBits: 0, 16 or 24.
    RenderTexture(int width, int height, int depthBits = 24, TextureDimension dim = TextureDimension::Tex2D);
    static std::shared_ptr<RenderTexture> Create(int width, int height, int depthBits = 24,
                                                 TextureDimension dim = TextureDimension::Tex2D);
    ~RenderTexture() override;

    int Width() const override { return width_; }
    int Height() const override { return height_; }
    int DepthBits() const { return depthBits_; }
    TextureDimension Dimension() const { return dim_; }
    bool IsCube() const override { return dim_ == TextureDimension::Cube; }

    // Makes the GPU objects now (false without a context). Release frees them.
    bool Create();
    void Release();
    bool IsCreated() const;
    unsigned GLId() override; // the colour texture
    // Binds as the draw target (2D, or one cube face) and sets the viewport.
    bool Bind(int cubeFace = 0);

    // Reads (x, y, w, h) of the target (a cube face for cube targets) into `dst` at (dx, dy);
    // rows from the bottom. `dst` keeps its size; the block must fit.
    bool ReadPixels(Texture& dst, int x, int y, int w, int h, int dx = 0, int dy = 0, int cubeFace = 0);
    // The whole target (or face) as a new image.
    std::shared_ptr<Texture> ToTexture(int cubeFace = 0);

private:
    int width_, height_, depthBits_;
    TextureDimension dim_;
    unsigned fbo_ = 0, depth_ = 0;
    int boundFace_ = -1;
};

} // namespace engine
