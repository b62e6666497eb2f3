#pragma once
// A flat road with the reference box car made the player's car (input, chase camera), driven
// frame by frame with injected keys. The box car has no "CameraPositions" points.
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/vehicle/CarController.h"
#include "engine/vehicle/CarDynamics.h"
#include "engine/vehicle/ReferenceCar.h"
#include "game/car/AxisCarController.h"
#include "game/car/CarCameraController.h"
#include "game/car/PlayerCarSetup.h"
#include "game/records/PlayerData.h"

#include <gtest/gtest.h>

#include <memory>

class DriveScene : public ::testing::Test {
protected:
    std::unique_ptr<engine::Runtime> rt;
    engine::Object* car = nullptr;
    engine::Object* cam = nullptr;
    PlayerCar driven;
    static constexpr float kFrame = 0.02f;

    void SetUp() override {
        engine::Input::Reset();
        engine::Screen::SetSizeForTests(1280, 720);
        PlayerData::data = std::make_unique<PlayerData>();
        rt = std::make_unique<engine::Runtime>();
        rt->SetFrameStartHook([] { engine::Input::BeginFrame(kFrame); });
        engine::SceneManager::Register("drive_test", [](engine::Scene&) {});
        engine::SceneManager::LoadScene("drive_test");
        engine::Time::SetFixedDeltaTime(kFrame);
        engine::Object* road = engine::Object::Create("road");
        road->SetLayer(13);
        road->AddComponent<engine::MeshCollider>()->SetMesh(
            {{-500, 0, -500}, {500, 0, -500}, {500, 0, 500}, {-500, 0, 500}}, {0, 2, 1, 0, 3, 2});
    }
    void TearDown() override {
        rt.reset();
        PlayerData::data.reset();
        engine::Screen::SetSizeForTests(0, 0);
        engine::Input::Reset();
    }
    // The car at the origin facing +z, made the player's; the camera rig starts with the next frame.
    void MakeCar(PlayerCarOptions options = {}) {
        car = engine::ReferenceCar::Create({});
        cam = engine::Object::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->AddComponent<engine::Camera>();
        options.mainCamera = cam;
        options.liveReflection = false;
        driven = PlayerCarSetup::SetUp(car, options);
        ASSERT_TRUE(driven.input && driven.camera);
        Frames(2);
    }
    void Frames(int n) { rt->StepFrames(n, kFrame); }
    void Seconds(float s) { Frames(int(s / kFrame + 0.5f)); }
    float Kmh() const { return car->GetComponent<engine::CarController>()->speedKmh; }
    CarCameraController& Chase() const { return *driven.camera; }
    engine::Vec3 CameraPosition() const { return cam->Position(); }
    // Holds `key` (None: what is held already) until the car reaches `kmh` or `maxSeconds` passed.
    void DriveTo(engine::Key key, float kmh, float maxSeconds = 20) {
        if (key != engine::Key::None) engine::Input::InjectKey(key, true);
        for (float t = 0; t < maxSeconds && std::fabs(Kmh()) < kmh; t += kFrame) Frames(1);
        if (key != engine::Key::None) engine::Input::InjectKey(key, false);
    }
};
