/*
 * Fills, composites and saves RGBA8 pictures held as one row-by-row pixel array. Blit clips
 * against the target, while At does no range check, so callers of At must stay inside the picture.
 */
#include "content/common/Image.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

namespace content {

Image::Image(int width, int height, Rgba8 fill)
    : width_(width), height_(height), pixels_(size_t(width) * size_t(height), fill) {}

void Image::Fill(Rgba8 c) {
    for (auto& p : pixels_) p = c;
}

void Image::Blit(const Image& src, int x, int y, bool blend) {
    for (int sy = 0; sy < src.Height(); ++sy) {
        int dy = y + sy;
        if (dy < 0 || dy >= height_) continue;
        for (int sx = 0; sx < src.Width(); ++sx) {
            int dx = x + sx;
            if (dx < 0 || dx >= width_) continue;
            const Rgba8& s = src.At(sx, sy);
            Rgba8& d = At(dx, dy);
            if (!blend) {
                d = s;
                continue;
            }
            int a = s.a;
            // Adding 127 before dividing rounds to nearest: 200 over 100 at alpha 128 gives 38427
            // / 255, which is 150.
            auto mix = [a](uint8_t dc, uint8_t sc) { return uint8_t((sc * a + dc * (255 - a) + 127) / 255); };
            d.r = mix(d.r, s.r);
            d.g = mix(d.g, s.g);
            d.b = mix(d.b, s.b);
            // Coverage accumulates, so an opaque target stays at 255.
            d.a = uint8_t(a + (d.a * (255 - a) + 127) / 255);
        }
    }
}

bool Image::WritePng(const std::string& path) const {
    // An empty picture has no pixels to write and counts as failure.
    if (Empty()) return false;
    // PNG rows run top to bottom; ours bottom to top.
    stbi_flip_vertically_on_write(1);
    return stbi_write_png(path.c_str(), width_, height_, 4, Bytes(), width_ * 4) != 0;
}

Image Checkerboard(int width, int height, int cell, Rgba8 a, Rgba8 b) {
    // The cell size must not be zero; the corner cell at (0, 0) gets b.
    Image img(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) img.At(x, y) = ((x / cell + y / cell) & 1) ? a : b;
    return img;
}

} // namespace content
