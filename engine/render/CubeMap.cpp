/*
 * Holds six CPU faces, converts between directions and face coordinates, and uploads the faces as
 * one GL cube texture. FaceDirection and Sample use the same axis table, so what FromFunction
 * writes for a direction is what Sample reads back, up to filtering. Pixel edits stay on the CPU
 * until Apply runs, either called directly or through GLId when something changed or the GL
 * texture is not valid.
 */
#include "engine/render/CubeMap.h"

#include "engine/render/GLContext.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

namespace {
// Axis, right and up of each face as seen from the centre, in the game's left-handed space.
struct FaceFrame { Vec3 axis, right, up; };
// Indexed by CubeFace, and Apply adds the same index to GL_TEXTURE_CUBE_MAP_POSITIVE_X, so the
// order must match both.
constexpr FaceFrame kFaces[6] = {
    {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
    {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
    {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},   {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
};
} // namespace

CubeMap::CubeMap(int size) : size_(std::max(size, 1)) {
    for (auto& f : faces_) f = std::make_unique<Texture>(size_, size_);
    SetWrap(WrapMode::Clamp);
}

std::shared_ptr<CubeMap> CubeMap::Create(int size) { return std::make_shared<CubeMap>(size); }

Vec3 CubeMap::FaceDirection(CubeFace f, float u, float v) {
    const FaceFrame& fr = kFaces[int(f)];
    // u and v of 0.5 give the face's axis; on +X, u = 1 and v = 0.5 give (1, 0, -1) before
    // normalizing.
    return glm::normalize(fr.axis + fr.right * (2.f * u - 1.f) + fr.up * (2.f * v - 1.f));
}

std::shared_ptr<CubeMap> CubeMap::FromFunction(int size, const std::function<Color(const Vec3&)>& sky) {
    auto cube = Create(size);
    for (int f = 0; f < 6; ++f) {
        Texture& face = *cube->faces_[f];
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                face.SetPixel(x, y, sky(FaceDirection(CubeFace(f), (x + 0.5f) / size, (y + 0.5f) / size)));
    }
    cube->dirty_ = true;
    return cube;
}

Color CubeMap::Sample(const Vec3& d) const {
    Vec3 a = glm::abs(d);
    int f;
    // The largest component picks the face, with ties going to x, then y.
    if (a.x >= a.y && a.x >= a.z) f = d.x > 0 ? 0 : 1;
    else if (a.y >= a.z) f = d.y > 0 ? 2 : 3;
    else f = d.z > 0 ? 4 : 5;
    const FaceFrame& fr = kFaces[f];
    // Dividing by the major component projects onto the face, so d need not be unit length. For
    // (2, 0, -1) the face is +X, ma is 2, and u = (1/2 + 1) / 2 = 0.75.
    float ma = glm::dot(d, fr.axis);
    float u = (glm::dot(d, fr.right) / ma + 1.f) * 0.5f, v = (glm::dot(d, fr.up) / ma + 1.f) * 0.5f;
    return faces_[f]->GetPixelBilinear(u, v);
}

void CubeMap::Apply() {
    if (!HasGLContext()) return;
    if (!GLValid()) {
        // The old name is dropped, not deleted, since it may belong to another context. A new
        // texture starts with GL's default sampler state, hence the flag.
        glId_ = 0;
        glGenTextures(1, &glId_);
        glContext_ = CurrentGLContext();
        samplerDirty_ = true;
    }
    glBindTexture(GL_TEXTURE_CUBE_MAP, glId_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // GL keeps each face top row first when the lookup uses our left-handed directions as they
    // are, so the rows go up reversed.
    std::vector<Color32> flipped(std::size_t(size_) * std::size_t(size_));
    for (int f = 0; f < 6; ++f) {
        auto src = faces_[f]->Pixels32();
        for (int y = 0; y < size_; ++y)
            std::copy_n(&src[std::size_t(size_ - 1 - y) * std::size_t(size_)], size_,
                        &flipped[std::size_t(y) * std::size_t(size_)]);
        glTexImage2D(GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + f), 0, GL_RGBA8, size_, size_, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, flipped.data());
    }
    for (auto& face : faces_) face->dirty_ = false;
    // Mipmaps are built from the base level, so all six faces must be uploaded first.
    glGenerateMipmap(GL_TEXTURE_CUBE_MAP);
    if (Filter() == FilterMode::Bilinear) SetFilter(FilterMode::Trilinear); // blurrier rough reflections
    ApplySampler(GL_TEXTURE_CUBE_MAP, true);
    dirty_ = false;
}

unsigned CubeMap::GLId() {
    if (!HasGLContext()) return 0;
    bool changed = dirty_;
    // Edits made through Face() do not set the cube's own flag, so each face is asked too.
    for (auto& face : faces_) changed |= face->UploadPending();
    if (!GLValid() || changed) Apply();
    return glId_;
}

} // namespace engine
