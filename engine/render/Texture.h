#pragma once
// An RGBA8 image kept on the CPU and uploaded to the GPU on request (Apply). Pixel (0, 0) is
// the bottom-left; block reads and writes of (x, y, w, h) count rows from the bottom and are
// laid out row by row, bottom row first.
#include "engine/core/Math.h"
#include "engine/render/TextureAsset.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

struct Color32 {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
    friend constexpr bool operator==(const Color32&, const Color32&) = default;
    static Color32 From(const Color& c);
    Color ToColor() const { return {r / 255.f, g / 255.f, b / 255.f, a / 255.f}; }
};

class Texture : public TextureAsset {
public:
    // A w x h image, opaque white; with `mipChain` the GPU copy and raw bytes carry all mip levels.
    Texture(int width, int height, bool mipChain = false);
    static std::shared_ptr<Texture> Create(int width, int height, bool mipChain = false);
    // Decodes PNG/JPEG/... bytes (stb_image); nullptr when they are not an image.
    static std::shared_ptr<Texture> Decode(std::span<const std::uint8_t> bytes, bool mipChain = false);
    static std::shared_ptr<Texture> LoadFile(const std::string& path, bool mipChain = false);

    int Width() const override { return width_; }
    int Height() const override { return height_; }
    bool HasMipChain() const { return mipChain_; }
    int MipCount() const; // 1 without a mip chain
    // Changes the size; pixels become opaque white.
    void Resize(int width, int height);

    // --- single pixels (coordinates outside are clamped, or wrapped in Repeat mode for reads) ---
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, const Color& c);
    Color32 GetPixel32(int x, int y) const;
    void SetPixel32(int x, int y, Color32 c);
    // Bilinear sample at u, v in 0..1 (texel centres at (i + 0.5) / size), honouring Wrap().
    Color GetPixelBilinear(float u, float v) const;

    // --- blocks (must lie inside the image; false and nothing done otherwise) ---
    std::vector<Color> GetPixels() const;
    std::vector<Color> GetPixels(int x, int y, int w, int h) const;
    bool GetPixels(int x, int y, int w, int h, std::vector<Color>& out) const; // reuses `out`
    bool SetPixels(int x, int y, int w, int h, std::span<const Color> pixels);
    bool SetPixels(std::span<const Color> pixels); // whole image
    bool GetPixels32(int x, int y, int w, int h, std::vector<Color32>& out) const;
    bool SetPixels32(int x, int y, int w, int h, std::span<const Color32> pixels);
    // The whole image, row by row from the bottom; write through it and call MarkChanged or Apply.
    std::span<Color32> Pixels32() { return pixels_; }
    std::span<const Color32> Pixels32() const { return pixels_; }
    void Fill(const Color& c);
    // Resizes to `source` and copies its pixels.
    void CopyFrom(const Texture& source);

    // --- GPU ---
    // Uploads the pixels (and rebuilds mips when asked). Cheap when nothing changed.
    void Apply(bool updateMipmaps = true);
    void MarkChanged() { dirty_ = true; }
    bool UploadPending() const { return dirty_; }
    unsigned GLId() override; // uploads only if Apply was never called in this context

    // --- raw bytes: RGBA8, rows from the bottom, mip level 0 then each smaller level ---
    std::vector<std::uint8_t> GetRawTextureData() const;
    // Accepts level 0 alone or the full chain of this size; false if the size does not match.
    bool LoadRawTextureData(std::span<const std::uint8_t> bytes);

    // --- encoding ---
    std::vector<std::uint8_t> EncodeToPNG() const;
    std::vector<std::uint8_t> EncodeToJPG(int quality = 90) const; // RGB, alpha dropped
    bool SaveJPG(const std::string& path, int quality = 90) const;
    bool SavePNG(const std::string& path) const;

private:
    friend class CubeMap; // uploads faces itself
    void BuildMips(std::vector<std::vector<Color32>>& levels) const;
    int width_ = 0, height_ = 0;
    bool mipChain_ = false;
    bool dirty_ = true;
    int glMipWidth_ = 0, glMipHeight_ = 0; // the size of the mips on the GPU, 0 before any
    std::vector<Color32> pixels_;
};

} // namespace engine
