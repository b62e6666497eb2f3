/*
 * Works out which cube faces to redraw this frame and when the live cube may replace the baked
 * one. The renderer calls FacesDue, draws the returned faces into the cube and then calls
 * FacesDrawn, which is what turns the probe live.
 */
#include "engine/render/ReflectionProbe.h"

#include "engine/core/Object.h"
#include "engine/core/QualitySettings.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"

namespace engine {

namespace {
LiveList<ReflectionProbe>& List() {
    static LiveList<ReflectionProbe> list;
    return list;
}
} // namespace

const std::vector<ReflectionProbe*>& ReflectionProbe::Live() { return List().Items(); }

void ReflectionProbe::Awake() {
    camera_ = GetObject()->AddComponent<Camera>();
    camera_->SetEnabled(false);
    camera_->clearFlags = ClearFlags::Skybox;
}

void ReflectionProbe::OnEnable() { List().Add(this, liveIndex_); }
void ReflectionProbe::OnDisable() {
    List().Remove(this, liveIndex_, [](ReflectionProbe* p) -> LiveIndex& { return p->liveIndex_; });
}
ReflectionProbe::~ReflectionProbe() { OnDisable(); }

int ReflectionProbe::FacesDue(const QualityLevel& level) {
    if (level.reflectionFacesPerFrame <= 0 || !camera_) {
        live_ = false;
        cube_.reset(); // nothing to keep while the baked cube is used
        return 0;
    }
    camera_->cullingMask = cullingMask;
    camera_->nearClipPlane = nearClipPlane;
    camera_->farClipPlane = farClipPlane;
    int size = level.reflectionSize > 0 ? level.reflectionSize : 64;
    if (!cube_ || cube_->Width() != size) {
        cube_ = RenderTexture::Create(size, size, 16, TextureDimension::Cube);
        live_ = false;
        nextFace_ = 0;
        // 63 has bits 0 to 5 set, so a new cube gets its six faces in one go before FacesDrawn
        // lets materials sample it.
        return 63;
    }
    int mask = 0;
    for (int i = 0; i < level.reflectionFacesPerFrame && i < 6; ++i) {
        // The faces go round in turn: at two per frame with nextFace_ at 4, the mask is 16 + 32 =
        // 48 and nextFace_ wraps to 0.
        mask |= 1 << nextFace_;
        nextFace_ = (nextFace_ + 1) % 6;
    }
    return mask;
}

void ReflectionProbe::FacesDrawn() { live_ = cube_ != nullptr; }

} // namespace engine
