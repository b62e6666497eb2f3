// A recorded run with every car sound at its model value: a launch to 70 km/h, the brakes
// locked with ABS off (the tyres squeal), then a wall. Checked on the wave file's spectrum.
#include "RecordedDrive.h"

#include "content/sounds/CarSounds.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/physics/BoxCollider.h"
#include "engine/vehicle/CarController.h"
#include "engine/vehicle/CarDynamics.h"
#include "engine/vehicle/Drivetrain.h"
#include "engine/vehicle/ICarInputSource.h"
#include "engine/vehicle/Wheel.h"
#include "game/car/SoundController.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace engine;

namespace {
// Stands in for the driver. The controller comes to own the object, while the test keeps a plain
// pointer and changes the two pedals between steps.
struct Pedals : ICarInputSource {
    float throttle = 1, brake = 0;
    void Sample(const CarTelemetry&, float, CarInput& in) override {
        // The gear request is saved across the reset; clearing the whole input would otherwise
        // replace it with the default gear.
        int gear = in.targetGear;
        in = CarInput{};
        in.throttle = throttle, in.brake = brake;
        in.targetGear = gear;
    }
};

// An empty list gives 0 instead of dividing by zero.
double Mean(const std::vector<double>& v) {
    double s = 0;
    for (double x : v) s += x;
    return v.empty() ? 0 : s / double(v.size());
}
} // namespace

TEST(SkidAndCrashRecording, LockedWheelsSquealAndAWallHitIsABroadBurst) {
    sound_test::RecordedDrive drive;
    ASSERT_TRUE(drive.deviceOpen);
    Object* car = drive.car;
    auto* pedals = new Pedals;
    auto* controller = car->GetComponent<CarController>();
    controller->SetInputSource(std::unique_ptr<ICarInputSource>(pedals));
    controller->ABS = false;
    auto* dyn = car->GetComponent<CarDynamics>();
    Object* ears = Object::Create("ears");
    ears->AddComponent<AudioListener>();
    auto* sound = car->AddComponent<SoundController>();
    content::sounds::FillCarSounds(*sound, "", car->GetComponent<Drivetrain>()->maxRPM);

    // Times are seconds since the recording began, so they point straight into the wave file; -1
    // means not seen yet.
    double brakeAt = -1, squealAt = -1, hitAt = -1;
    for (int frame = 0; frame < 60 * 25; ++frame) {
        ears->SetPosition(car->Position() + Vec3(0, 1.5f, -5)); // a chase camera's place
        drive.rt->Step(drive.h);
        double t = drive.Now();
        // 70 km/h is about 19.4 m/s. The wall's centre goes 16 m ahead, at least 0.8 s away at
        // that speed, which leaves time to record the squeal before the hit.
        if (brakeAt < 0 && dyn->speed * 3.6f >= 70) {
            brakeAt = t;
            pedals->throttle = 0, pedals->brake = 1;
            Object* wall = Object::Create("wall");
            wall->SetPosition(car->Position() + Vec3(0, 1, 16));
            wall->AddComponent<BoxCollider>()->size = {30, 2, 1};
        }
        float slip = 0;
        for (Wheel* w : dyn->WheelList()) slip = std::max(slip, std::abs(w->slipVelocity));
        // Waiting for brakeAt keeps wheelspin during the launch from being taken for the locked
        // tyres.
        if (brakeAt > 0 && squealAt < 0 && slip > 1.2f) squealAt = t;
        // The light crash sound marks the hit because it plays for head-on and glancing contacts
        // alike.
        if (brakeAt > 0 && hitAt < 0 && sound->crashLowSpeedSource->IsPlaying()) hitAt = t;
        // Recording runs on past the hit so that the analysis windows after it are filled.
        if (hitAt > 0 && t > hitAt + 1.5) break;
        drive.Pace(frame);
    }
    ASSERT_GT(brakeAt, 0) << "never reached 70 km/h";
    ASSERT_GT(squealAt, 0) << "the locked tyres never slid";
    ASSERT_GT(hitAt, squealAt) << "the car never hit the wall";
    sound_test::Wave w = drive.Finish("ROADMERE_KEEP_SKID_RECORDING");
    ASSERT_EQ(w.rate, 22050);
    // The transform needs a power of two. At 22050 Hz a window lasts 93 ms, a hop 23 ms, and a bin
    // is about 10.8 Hz wide.
    const size_t n = 2048, hop = 512;
    const float binHz = float(w.rate) / float(n);
    // Band energies (dB) over windows whose centre lies in [a, b].
    auto band = [&](double a, double b, float lo, float hi) {
        std::vector<double> out;
        for (size_t start = 0; start + n <= w.samples.size(); start += hop) {
            double t = (double(start) + n / 2.0) / w.rate;
            if (t < a || t > b) continue;
            auto mag = sound_test::Spectrum(w.samples, start, n);
            // The small term keeps the logarithm finite: digital silence comes out at -120 dB.
            out.push_back(10 * std::log10(sound_test::BandEnergy(mag, binHz, lo, hi) + 1e-12));
        }
        return out;
    };
    // The squeal's first partial (880 Hz) rises well above what the driving made there.
    double before = Mean(band(brakeAt - 0.8, brakeAt - 0.1, 820, 940));
    // A window reaches 46 ms either side of its centre, so starting 0.15 s in leaves the onset of
    // the slide out.
    std::vector<double> squeal = band(squealAt + 0.15, squealAt + 0.6, 820, 940);
    ASSERT_FALSE(squeal.empty());
    EXPECT_GT(Mean(squeal) - before, 15) << "before " << before << " dB";
    // The hit: a burst across the spectrum, far above the sliding just before it.
    double slide = Mean(band(hitAt - 0.35, hitAt - 0.1, 5000, 9000));
    std::vector<double> crash = band(hitAt - 0.05, hitAt + 0.2, 5000, 9000);
    ASSERT_FALSE(crash.empty());
    // The burst is short, so its loudest window is compared; a mean would dilute it with the
    // quieter windows around it.
    EXPECT_GT(*std::max_element(crash.begin(), crash.end()) - slide, 10) << "slide " << slide << " dB";
    double lowBefore = Mean(band(hitAt - 0.35, hitAt - 0.1, 40, 120));
    std::vector<double> thump = band(hitAt - 0.05, hitAt + 0.25, 40, 120);
    EXPECT_GT(*std::max_element(thump.begin(), thump.end()) - lowBefore, 10) << "low " << lowBefore << " dB";
}
