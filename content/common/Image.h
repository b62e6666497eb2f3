#pragma once
// A plain RGBA8 picture with row 0 at the bottom, as the game's textures count rows.
#include <cstdint>
#include <string>
#include <vector>

namespace content {

struct Rgba8 {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    friend bool operator==(const Rgba8&, const Rgba8&) = default;
};

class Image {
public:
    Image() = default;
    Image(int width, int height, Rgba8 fill = {});

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Empty() const { return width_ == 0 || height_ == 0; }
    Rgba8& At(int x, int y) { return pixels_[size_t(y) * size_t(width_) + size_t(x)]; }
    const Rgba8& At(int x, int y) const { return pixels_[size_t(y) * size_t(width_) + size_t(x)]; }
    const std::vector<Rgba8>& Pixels() const { return pixels_; }
    std::vector<Rgba8>& Pixels() { return pixels_; }
    const uint8_t* Bytes() const { return reinterpret_cast<const uint8_t*>(pixels_.data()); }

    // Copies `src` with its bottom-left corner at (x, y), clipped; alpha-blended over when
    // `blend`, else replaced.
    void Blit(const Image& src, int x, int y, bool blend = false);
    void Fill(Rgba8 c);
    // Writes a PNG (top row first, as PNG stores it).
    bool WritePng(const std::string& path) const;

private:
    int width_ = 0, height_ = 0;
    std::vector<Rgba8> pixels_;
};

// A checkerboard behind each picture makes transparency visible on contact sheets.
Image Checkerboard(int width, int height, int cell, Rgba8 a, Rgba8 b);

} // namespace content
