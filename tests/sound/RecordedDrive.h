#pragma once
// A drive heard through the wave writer: the device opened afresh (the file starts now), a
// scene named "city" with a long flat road and the reference car on it, stepped in real time
// because the writer mixes on the wall clock.
#include "SoundTestSupport.h"

#include "engine/audio/AudioDevice.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/MeshCollider.h"
#include "engine/vehicle/ReferenceCar.h"
#include "game/records/PlayerData.h"

#include <chrono>
#include <memory>
#include <thread>

namespace sound_test {

struct RecordedDrive {
    static constexpr float h = 1.f / 60.f;
    bool deviceOpen = false;
    std::chrono::steady_clock::time_point t0;
    std::unique_ptr<engine::Runtime> rt;
    engine::Object* car = nullptr;

    RecordedDrive() {
        using namespace engine;
        WavePath();
        if (!PlayerData::data) PlayerData::data = std::make_unique<PlayerData>();
        PlayerData::data->soundEnabled = true;
        AudioDevice::Close();
        deviceOpen = AudioDevice::Open() && !AudioDevice::IsSilent();
        t0 = std::chrono::steady_clock::now();
        rt = std::make_unique<Runtime>();
        SceneManager::Register("city", [](Scene&) {});
        SceneManager::LoadScene("city");
        Time::SetFixedDeltaTime(h);
        Object* road = Object::Create("road");
        road->SetLayer(13);
        road->AddComponent<MeshCollider>()->SetMesh({{-200, 0, -200}, {200, 0, -200}, {200, 0, 4000}, {-200, 0, 4000}},
                                                   {0, 2, 1, 0, 3, 2});
        car = ReferenceCar::Create();
    }
    // Seconds since the recording began.
    double Now() const { return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(); }
    // Waits until frame `frame` is due on the wall clock.
    void Pace(int frame) const { std::this_thread::sleep_until(t0 + std::chrono::microseconds(long((frame + 1) * 1e6 / 60))); }
    // Lets the last mix reach the file and closes it; `keepAs` (an environment variable) names a copy.
    Wave Finish(const char* keepAs) {
        rt->StepFrames(6, h);
        engine::AudioDevice::Close();
        if (const char* keep = std::getenv(keepAs))
            std::filesystem::copy_file(WavePath(), keep, std::filesystem::copy_options::overwrite_existing);
        return ReadWave(WavePath());
    }
};

} // namespace sound_test
