// The glows of a loaded car's lamps follow the camera: head-lights shine forward, brake lights
// back, and neither glows when seen from behind its lamp.
#include "StoredCarScene.h"

#include "engine/render/Camera.h"
#include "engine/render/LensFlare.h"
#include "engine/vehicle/CarController.h"
#include "engine/vehicle/ICarInputSource.h"

using namespace engine;

namespace {
class CarLights : public StoredCarScene {};

// Holds the brake, so the brake lights are on.
struct BrakePedal : ICarInputSource {
    void Sample(const CarTelemetry&, float, CarInput& out) override { out.brake = 1; }
};

// A glow is drawn when its lamp is on and its brightness is above 0.
bool Glows(const LensFlare* f) { return f->GetObject()->ActiveInHierarchy() && f->Enabled() && f->brightness > 0.f; }
} // namespace

TEST_F(CarLights, GlowsFadeWhenSeenFromBehindTheLamp) {
    Object* camObj = Object::Create("Main Camera");
    camObj->SetTag("MainCamera");
    camObj->AddComponent<Camera>();
    for (const char* id : {"civic", "mustang_gt"}) {
        SCOPED_TRACE(id);
        loader->Load(id, false);
        ASSERT_TRUE(loader->loadedCarObject);
        std::vector<LensFlare*> heads, stops;
        for (LensFlare* f : loader->loadedCarObject->GetComponentsInChildren<LensFlare>(true))
            (f->GetObject()->Name() == "light" ? heads : stops).push_back(f);
        ASSERT_FALSE(heads.empty());
        ASSERT_FALSE(stops.empty());
        loader->loadedCarObject->GetComponent<CarController>()->SetInputSource(std::make_unique<BrakePedal>());
        rt.StepFrames(30, 1.f / 60.f);
        struct View {
            Vec3 eye;
            bool headsGlow, stopsGlow;
        };
        for (View v : {View{{0.5f, 1.f, 8.f}, true, false}, View{{0.5f, 1.f, -8.f}, false, true}}) {
            camObj->SetPosition(v.eye);
            camObj->LookAt({0, 0.6f, 0});
            rt.Step(1.f / 60.f);
            for (LensFlare* f : heads) EXPECT_EQ(Glows(f), v.headsGlow) << "head-light from z " << v.eye.z;
            for (LensFlare* f : stops) EXPECT_EQ(Glows(f), v.stopsGlow) << "brake light from z " << v.eye.z;
        }
        // nearer is brighter
        camObj->SetPosition({0.5f, 1.f, 30.f});
        rt.Step(1.f / 60.f);
        float far = heads.front()->brightness;
        camObj->SetPosition({0.5f, 1.f, 5.f});
        rt.Step(1.f / 60.f);
        EXPECT_GT(heads.front()->brightness, far);
    }
}
