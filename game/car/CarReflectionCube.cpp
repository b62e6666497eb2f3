/*
 * Draws the surroundings into a cube map from the car's position and hands that one texture to the
 * car's materials. Construction needs a car; it sets up the camera, draws once and binds the cube.
 * Later Render calls redraw the same texture, so nothing has to be bound again.
 */
#include "game/car/CarReflectionCube.h"

#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTexture.h"

using namespace engine;

CarReflectionCube::CarReflectionCube(Object* car, const Camera* like, int size, std::uint32_t cullingMask)
    : car_(car) {
    Object* o = Object::Create("Cubemap Camera");
    object_ = o;
    camera_ = o->AddComponent<Camera>();
    camera_->SetEnabled(false);
    if (like) {
        camera_->clearFlags = like->clearFlags;
        camera_->backgroundColor = like->backgroundColor;
    }
    camera_->cullingMask = cullingMask;
    camera_->depth = -10;
    camera_->nearClipPlane = 0.1f;
    camera_->farClipPlane = 300;
    o->SetActive(false);
    cube_ = RenderTexture::Create(size, size, 16, TextureDimension::Cube);
    // All six faces are drawn first, so redrawing one a frame starts from a complete cube.
    Render(false, 0);
    for (MeshRenderer* r : car->GetComponentsInChildren<MeshRenderer>(true))
        for (auto& m : r->Materials())
            if (m && m->HasProperty("_Cube")) {
                m->SetTexture("_Cube", cube_);
                ++fed_;
            }
}

// The camera's object belongs to the scene and goes with it.
CarReflectionCube::~CarReflectionCube() = default;

void CarReflectionCube::Render(bool oneFacePerFrame, std::uint64_t frame) {
    Object* car = car_.Get();
    Object* o = object_.Get();
    if (!car || !o || !camera_) return;
    o->SetPosition(car->Position());
    // One bit per face: frame 8 gives 8 % 6 = 2, so 1 << 2 = 4 redraws +Y alone, while 63 sets all
    // six bits.
    lastMask_ = oneFacePerFrame ? 1 << int(frame % 6) : 63;
    camera_->RenderToCubemap(*cube_, lastMask_);
}
