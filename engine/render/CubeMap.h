#pragma once
// A cube texture with six square RGBA8 faces kept on the CPU (Apply uploads them), used for the
// "_Cube" reflections and the sky. Faces follow the usual order +X, -X, +Y, -Y, +Z, -Z in the
// game's left-handed space; each face's pixel (0, 0) is its bottom-left as seen from the centre.
// A camera renders into a cube render target (RenderTexture with cube dimension) instead.
#include "engine/render/Texture.h"

#include <array>
#include <functional>
#include <memory>

namespace engine {

enum class CubeFace { PositiveX = 0, NegativeX, PositiveY, NegativeY, PositiveZ, NegativeZ };

class CubeMap : public TextureAsset {
public:
    explicit CubeMap(int size);
    static std::shared_ptr<CubeMap> Create(int size);
    // Fills every face from a function of the world direction (unit vector) it shows.
    static std::shared_ptr<CubeMap> FromFunction(int size, const std::function<Color(const Vec3& dir)>& sky);

    int Width() const override { return size_; }
    int Height() const override { return size_; }
    int Size() const { return size_; }
    bool IsCube() const override { return true; }

    Texture& Face(CubeFace f) { return *faces_[int(f)]; }
    const Texture& Face(CubeFace f) const { return *faces_[int(f)]; }
    Color GetPixel(CubeFace f, int x, int y) const { return Face(f).GetPixel(x, y); }
    void SetPixel(CubeFace f, int x, int y, const Color& c) { Face(f).SetPixel(x, y, c); }
    // The colour seen looking along `dir` (bilinear inside the face).
    Color Sample(const Vec3& dir) const;
    // World direction through the centre of pixel (x, y) of a face.
    static Vec3 FaceDirection(CubeFace f, float u, float v);

    void Apply();
    unsigned GLId() override;

private:
    int size_;
    bool dirty_ = true;
    std::array<std::unique_ptr<Texture>, 6> faces_;
};

} // namespace engine
