#pragma once
// The pixel work of the vinyl layers on 8-bit colour: resampling a picture (scaled, or turned
// and sheared) and blending a tinted picture block into an atlas. Pure functions on pixel
// buffers, rows shared out over the engine's job pool; nothing here touches a scene.
#include "engine/core/Math.h"
#include "engine/render/Texture.h"

#include <cstdint>
#include <span>

namespace decal_pixels {

// A read-only picture: rows from the bottom.
struct Source {
    std::span<const engine::Color32> pixels;
    int width = 0, height = 0;
    bool repeat = false; // wrap the samples instead of clamping them
};

// out (w x h): pixel (col, row) = the bilinear sample of `src` at (col / w, row / h).
void ResampleScaled(const Source& src, std::span<engine::Color32> out, int w, int h);

// The turn and shear of a prepared picture into a W x H box; see Decal::SetRotation.
struct Turn {
    float rotation = 0, perspective = 0; // degrees; horizontal shear
    int offsetX = 0, offsetY = 0;        // the prepared picture's pivot
};
void ResampleTurned(const Source& src, const Turn& turn, std::span<engine::Color32> out, int W, int H);

// Blends the picture block at (px, py) into the target block at (tx, ty), both w x h, each
// picture pixel tinted by `tint`: a pixel with alpha goes over an empty one as it is, else
// the colour moves towards it by its alpha and the alpha becomes min(1, a + b).
void BlendBlock(const Source& picture, int px, int py, std::span<engine::Color32> target, int targetWidth, int tx,
                int ty, int w, int h, const engine::Color& tint);

} // namespace decal_pixels
