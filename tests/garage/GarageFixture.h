#pragma once
// The garage scene as the game builds it, on an 800 x 450 screen (one canvas unit per pixel),
// in a fresh data folder, with what the shell would give it: the record services and an event
// system kept across loads. Frames are driven by the test with injected input.
#include "content/Content.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/platform/Window.h"
#include "engine/ui/EventSystem.h"
#include "game/car/Car.h"
#include "game/garage/GarageMain.h"
#include "game/records/PlayerData.h"
#include "game/shell/ShellRecordServices.h"

#include "tests/support/TempDataFolder.h"

#include <gtest/gtest.h>

class GarageFixture : public ::testing::Test {
protected:
    std::unique_ptr<TempDataFolder> data;
    std::unique_ptr<engine::Runtime> rt;
    GarageMain* garage = nullptr;

    void SetUp() override {
        data = std::make_unique<TempDataFolder>("roadmere-garage");
        engine::Input::Reset();
        engine::Screen::SetSizeForTests(800, 450);
        PlayerData::data = std::make_unique<PlayerData>();
        rt = std::make_unique<engine::Runtime>();
        rt->SetFrameStartHook([] { engine::Input::BeginFrame(1 / 60.f); });
        content::RegisterAll();
        ShellRecordServices::Register();
        engine::Object* events = engine::Object::Create("EventSystem");
        events->AddComponent<engine::EventSystem>();
        engine::Object::DontDestroyOnLoad(events);
    }
    void TearDown() override {
        rt.reset();
        records::RecordServices::Set(nullptr);
        PlayerData::data.reset();
        engine::Screen::SetSizeForTests(0, 0);
        engine::Input::Reset();
        data.reset();
    }
    // Loads the scene with the profile as it stands and runs its first frames.
    void Open() {
        ASSERT_TRUE(engine::SceneManager::LoadScene("garage"));
        rt->StepFrames(2);
        garage = engine::SceneManager::FindObjectOfType<GarageMain>();
        ASSERT_TRUE(garage && garage->car);
    }
};
