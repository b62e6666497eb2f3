/*
 * Holds an image on the CPU as 8-bit RGBA, bottom row first, and copies it to a GL texture when
 * Apply runs. Pixels arrive by decoding a file, from raw bytes or through the setters, which mark
 * the texture dirty; Apply uploads them and clears the mark. GLId calls Apply by itself when the
 * current context has no valid texture. Block reads and writes refuse a rectangle that leaves the
 * image instead of clipping it. Encoders turn the rows round, because image files start at the
 * top.
 */
#include "engine/render/Texture.h"

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/render/GLContext.h"

// The system's stb library carries the implementations.
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

namespace engine {

namespace {
// Nearest byte, halves to even (as lrint in the default rounding mode), without a libm call:
// adding 1.5 * 2^23 leaves the rounded integer in the low mantissa bits.
inline std::uint8_t ToByte(float v) {
    // Clamping first keeps the integer within the low byte; NaN fails the first comparison and
    // becomes 0. For 0.5 the product is 127.5, a tie that goes to the even 128.
    float x = (v > 0.f ? (v < 1.f ? v : 1.f) : 0.f) * 255.f + 12582912.f;
    std::uint32_t bits;
    std::memcpy(&bits, &x, 4);
    return std::uint8_t(bits & 0xFFu);
}

// Needs n >= 1. Modes other than Clamp repeat: C++ remainders keep the sign, so i = -1 with n = 4
// gives -1, which is moved up to 3. Clamp would give 0.
int WrapIndex(int i, int n, WrapMode mode) {
    if (mode == WrapMode::Clamp) return std::clamp(i, 0, n - 1);
    int m = i % n;
    return m < 0 ? m + n : m;
}

// Write callback for stb, which may deliver the file in several pieces; ctx is the vector that
// collects them.
void AppendBytes(void* ctx, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(ctx);
    auto* p = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), p, p + size);
}

bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    // An empty encoding counts as a failure. Leaving before the file is opened matters, as opening
    // would truncate an existing one.
    if (bytes.empty()) return false;
    std::ofstream f(path, std::ios::binary);
    if (!f) return false;
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(f);
}
} // namespace

Color32 Color32::From(const Color& c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }

// Sizes below 1 become 1, so there is at least one pixel and wrapping never divides by zero. A new
// image is opaque white.
Texture::Texture(int width, int height, bool mipChain)
    : width_(std::max(width, 1)), height_(std::max(height, 1)), mipChain_(mipChain),
      pixels_(std::size_t(width_) * std::size_t(height_), Color32{255, 255, 255, 255}) {}

std::shared_ptr<Texture> Texture::Create(int width, int height, bool mipChain) {
    return std::make_shared<Texture>(width, height, mipChain);
}

std::shared_ptr<Texture> Texture::Decode(std::span<const std::uint8_t> bytes, bool mipChain) {
    int w = 0, h = 0, n = 0;
    stbi_set_flip_vertically_on_load_thread(1); // files start at the top row; ours at the bottom
    // The final 4 asks for RGBA whatever the file holds, so the data is w * h * 4 bytes and can be
    // copied straight into the pixels; n only receives the file's own channel count.
    std::uint8_t* data = stbi_load_from_memory(bytes.data(), int(bytes.size()), &w, &h, &n, 4);
    if (!data) return nullptr;
    auto t = Create(w, h, mipChain);
    std::memcpy(t->pixels_.data(), data, std::size_t(w) * std::size_t(h) * 4);
    stbi_image_free(data);
    return t;
}

std::shared_ptr<Texture> Texture::LoadFile(const std::string& path, bool mipChain) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return nullptr;
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    return Decode(bytes, mipChain);
}

// Halves the larger side down to 1: an 8x2 image has levels for 8, 4, 2 and 1, so 4 in all.
int Texture::MipCount() const {
    if (!mipChain_) return 1;
    int n = 1, s = std::max(width_, height_);
    while (s > 1) { s /= 2; ++n; }
    return n;
}

// The old picture is not kept: every pixel becomes opaque white. The GL texture keeps its former
// size until Apply.
void Texture::Resize(int width, int height) {
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    pixels_.assign(std::size_t(width_) * std::size_t(height_), Color32{255, 255, 255, 255});
    dirty_ = true;
}

// Coordinates outside the image follow the wrap mode here, whereas SetPixel32 ignores them.
Color32 Texture::GetPixel32(int x, int y) const {
    x = WrapIndex(x, width_, Wrap());
    y = WrapIndex(y, height_, Wrap());
    return pixels_[std::size_t(y) * std::size_t(width_) + std::size_t(x)];
}

Color Texture::GetPixel(int x, int y) const { return GetPixel32(x, y).ToColor(); }

void Texture::SetPixel32(int x, int y, Color32 c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[std::size_t(y) * std::size_t(width_) + std::size_t(x)] = c;
    dirty_ = true;
}

void Texture::SetPixel(int x, int y, const Color& c) { SetPixel32(x, y, Color32::From(c)); }

Color Texture::GetPixelBilinear(float u, float v) const {
    // Pixel centres lie at half steps, hence the 0.5. With width 4, u = 0.5 gives fx = 1.5:
    // columns 1 and 2 in equal parts.
    float fx = u * float(width_) - 0.5f, fy = v * float(height_) - 0.5f;
    // Floor rather than a cast, which would round towards zero: u = 0 gives fx = -0.5, which must
    // start at column -1 with weight 0.5. GetPixel32 then wraps or clamps that column.
    float x0f = std::floor(fx), y0f = std::floor(fy);
    float tx = fx - x0f, ty = fy - y0f;
    int x0 = int(x0f), y0 = int(y0f);
    Color32 a = GetPixel32(x0, y0), b = GetPixel32(x0 + 1, y0);
    Color32 c = GetPixel32(x0, y0 + 1), d = GetPixel32(x0 + 1, y0 + 1);
    auto mix = [&](std::uint8_t pa, std::uint8_t pb, std::uint8_t pc, std::uint8_t pd) {
        float bottom = pa + (pb - pa) * tx, top = pc + (pd - pc) * tx;
        return (bottom + (top - bottom) * ty) / 255.f;
    };
    return {mix(a.r, b.r, c.r, d.r), mix(a.g, b.g, c.g, d.g), mix(a.b, b.b, c.b, d.b), mix(a.a, b.a, c.a, d.a)};
}

std::vector<Color> Texture::GetPixels() const { return GetPixels(0, 0, width_, height_); }

// A refused block gives an empty vector.
std::vector<Color> Texture::GetPixels(int x, int y, int w, int h) const {
    std::vector<Color> out;
    GetPixels(x, y, w, h, out);
    return out;
}

// Lets a caller reuse its buffer between reads. On failure out is left as it was.
bool Texture::GetPixels(int x, int y, int w, int h, std::vector<Color>& out) const {
    if (x < 0 || y < 0 || w < 0 || h < 0 || x + w > width_ || y + h > height_) {
        Log::Error("Texture block outside the image");
        return false;
    }
    out.resize(std::size_t(w) * std::size_t(h));
    Color* o = out.data();
    for (int row = 0; row < h; ++row) {
        const Color32* src = &pixels_[std::size_t(y + row) * std::size_t(width_) + std::size_t(x)];
        for (int col = 0; col < w; ++col) *o++ = src[col].ToColor();
    }
    return true;
}

// The span holds rows of w colours, bottom row first, and may be longer than needed. The checks
// come before the first write, so a refused call changes nothing.
bool Texture::SetPixels(int x, int y, int w, int h, std::span<const Color> pixels) {
    if (x < 0 || y < 0 || w < 0 || h < 0 || x + w > width_ || y + h > height_ ||
        pixels.size() < std::size_t(w) * std::size_t(h)) {
        Log::Error("Texture block outside the image");
        return false;
    }
    const Color* in = pixels.data();
    for (int row = 0; row < h; ++row) {
        Color32* dst = &pixels_[std::size_t(y + row) * std::size_t(width_) + std::size_t(x)];
        for (int col = 0; col < w; ++col, ++in)
            dst[col] = {ToByte(in->r), ToByte(in->g), ToByte(in->b), ToByte(in->a)};
    }
    dirty_ = true;
    return true;
}

bool Texture::SetPixels(std::span<const Color> pixels) { return SetPixels(0, 0, width_, height_, pixels); }

// Like GetPixels but without conversion, so whole rows are copied at once; a refused block is not
// logged.
bool Texture::GetPixels32(int x, int y, int w, int h, std::vector<Color32>& out) const {
    if (x < 0 || y < 0 || w < 0 || h < 0 || x + w > width_ || y + h > height_) return false;
    out.resize(std::size_t(w) * std::size_t(h));
    for (int row = 0; row < h; ++row)
        std::memcpy(&out[std::size_t(row) * std::size_t(w)],
                    &pixels_[std::size_t(y + row) * std::size_t(width_) + std::size_t(x)], std::size_t(w) * 4);
    return true;
}

bool Texture::SetPixels32(int x, int y, int w, int h, std::span<const Color32> pixels) {
    if (x < 0 || y < 0 || w < 0 || h < 0 || x + w > width_ || y + h > height_ ||
        pixels.size() < std::size_t(w) * std::size_t(h))
        return false;
    for (int row = 0; row < h; ++row)
        std::memcpy(&pixels_[std::size_t(y + row) * std::size_t(width_) + std::size_t(x)],
                    &pixels[std::size_t(row) * std::size_t(w)], std::size_t(w) * 4);
    dirty_ = true;
    return true;
}

void Texture::Fill(const Color& c) {
    std::fill(pixels_.begin(), pixels_.end(), Color32::From(c));
    dirty_ = true;
}

// Takes over size and pixels only; this texture keeps its own mip setting and GL object.
void Texture::CopyFrom(const Texture& source) {
    width_ = source.width_;
    height_ = source.height_;
    pixels_ = source.pixels_;
    dirty_ = true;
}

// Appends levels 1 and smaller; level 0 is pixels_ itself. Each level is averaged from the one
// before it.
void Texture::BuildMips(std::vector<std::vector<Color32>>& levels) const {
    int w = width_, h = height_;
    const std::vector<Color32>* prev = &pixels_;
    for (int level = 1; level < MipCount(); ++level) {
        int nw = std::max(w / 2, 1), nh = std::max(h / 2, 1);
        std::vector<Color32> next(std::size_t(nw) * std::size_t(nh));
        for (int y = 0; y < nh; ++y)
            for (int x = 0; x < nw; ++x) {
                int sum[4] = {0, 0, 0, 0};
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx) {
                        // The limit matters when a side is already 1: both samples then read the
                        // same row or column. For an odd side such as 5 the next level has 2, and
                        // the last row or column is not read.
                        int sx = std::min(x * 2 + dx, w - 1), sy = std::min(y * 2 + dy, h - 1);
                        const Color32& p = (*prev)[std::size_t(sy) * std::size_t(w) + std::size_t(sx)];
                        sum[0] += p.r; sum[1] += p.g; sum[2] += p.b; sum[3] += p.a;
                    }
                // Adding 2 before dividing by 4 rounds to nearest: a sum of 1019 gives 255, not
                // 254.
                next[std::size_t(y) * std::size_t(nw) + std::size_t(x)] = {
                    std::uint8_t((sum[0] + 2) / 4), std::uint8_t((sum[1] + 2) / 4),
                    std::uint8_t((sum[2] + 2) / 4), std::uint8_t((sum[3] + 2) / 4)};
            }
        levels.push_back(std::move(next));
        // Growing levels may move the vectors in it, so prev is taken again after each push.
        prev = &levels.back();
        w = nw;
        h = nh;
    }
}

// Level 0 comes first, then each smaller level with no padding. A 4x4 image with mips has 16 + 4 +
// 1 pixels, so 84 bytes.
std::vector<std::uint8_t> Texture::GetRawTextureData() const {
    std::vector<std::vector<Color32>> mips;
    BuildMips(mips);
    std::size_t total = pixels_.size();
    for (auto& m : mips) total += m.size();
    std::vector<std::uint8_t> out(total * 4);
    std::memcpy(out.data(), pixels_.data(), pixels_.size() * 4);
    std::size_t at = pixels_.size() * 4;
    for (auto& m : mips) {
        std::memcpy(out.data() + at, m.data(), m.size() * 4);
        at += m.size() * 4;
    }
    return out;
}

bool Texture::LoadRawTextureData(std::span<const std::uint8_t> bytes) {
    std::size_t level0 = pixels_.size() * 4;
    std::size_t full = level0;
    {
        int w = width_, h = height_;
        for (int level = 1; level < MipCount(); ++level) {
            w = std::max(w / 2, 1);
            h = std::max(h / 2, 1);
            full += std::size_t(w) * std::size_t(h) * 4;
        }
    }
    // Accepts level 0 alone or the full chain, 64 or 84 bytes for a 4x4 image with mips. The
    // smaller levels count towards the size but are not stored, since mips are made again from
    // level 0.
    if (bytes.size() != level0 && bytes.size() != full) {
        Log::Error("LoadRawTextureData: " + std::to_string(bytes.size()) + " bytes do not fit " +
                   std::to_string(width_) + "x" + std::to_string(height_));
        return false;
    }
    std::memcpy(pixels_.data(), bytes.data(), level0);
    dirty_ = true;
    return true;
}

void Texture::Apply(bool updateMipmaps) {
    if (!HasGLContext()) return; // headless: the pixels stay on the CPU
    if (!GLValid()) {
        glId_ = 0;
        glGenTextures(1, &glId_);
        glContext_ = CurrentGLContext();
        samplerDirty_ = true;
        // A new GL texture has no mips yet; zero sizes never match the image, so the chain gets
        // built below even when updateMipmaps is false.
        glMipWidth_ = glMipHeight_ = 0;
    }
    // Keeping the old mips is only possible when there are mips of this size: a texture sampled
    // through a missing chain draws black.
    const bool noMips = glMipWidth_ != width_ || glMipHeight_ != height_;
    glBindTexture(GL_TEXTURE_2D, glId_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels_.data());
    if (mipChain_ && (updateMipmaps || noMips)) {
        glGenerateMipmap(GL_TEXTURE_2D);
        glMipWidth_ = width_;
        glMipHeight_ = height_;
    }
    ApplySampler(GL_TEXTURE_2D, mipChain_);
    dirty_ = false;
}

// Gives 0 without a context. While the GL texture is valid, edited pixels are not uploaded here;
// that takes a call to Apply. An upload or a sampler change leaves this texture bound on the
// active unit.
unsigned Texture::GLId() {
    if (!HasGLContext()) return 0;
    if (!GLValid()) Apply(true);
    else if (samplerDirty_) {
        glBindTexture(GL_TEXTURE_2D, glId_);
        ApplySampler(GL_TEXTURE_2D, mipChain_);
    }
    return glId_;
}

std::vector<std::uint8_t> Texture::EncodeToPNG() const {
    std::vector<std::uint8_t> out;
    // Files list the top row first.
    stbi_flip_vertically_on_write(1);
    stbi_write_png_to_func(AppendBytes, &out, width_, height_, 4, pixels_.data(), width_ * 4);
    // The flip setting is global to stb. EncodeToJPG turns the rows itself and would come out
    // upside down if it stayed on.
    stbi_flip_vertically_on_write(0);
    return out;
}

std::vector<std::uint8_t> Texture::EncodeToJPG(int quality) const {
    std::vector<std::uint8_t> rgb(std::size_t(width_) * std::size_t(height_) * 3);
    std::size_t o = 0;
    // Walks from the last stored row to the first so the top comes out first, and drops alpha,
    // which JPEG cannot hold.
    for (int y = height_ - 1; y >= 0; --y)
        for (int x = 0; x < width_; ++x) {
            const Color32& p = pixels_[std::size_t(y) * std::size_t(width_) + std::size_t(x)];
            rgb[o++] = p.r;
            rgb[o++] = p.g;
            rgb[o++] = p.b;
        }
    std::vector<std::uint8_t> out;
    stbi_write_jpg_to_func(AppendBytes, &out, width_, height_, 3, rgb.data(), std::clamp(quality, 1, 100));
    return out;
}

bool Texture::SaveJPG(const std::string& path, int quality) const { return WriteFile(path, EncodeToJPG(quality)); }
bool Texture::SavePNG(const std::string& path) const { return WriteFile(path, EncodeToPNG()); }

} // namespace engine
