// Cost of the car physics per car and step, next to Bullet's own raycast vehicle. Every car
// drives round its own circle on a road of many triangles for the whole run; a run where a car
// leaves the road or its line fails, since an airborne car costs far less than a driven one.
// The engine's rows show `x_bullet`: their cost over the raycast vehicle's at the same count.
#include "BulletRaycastCar.h"
#include "CircleCourse.h"

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/vehicle/CarController.h"
#include "engine/vehicle/CarDynamics.h"
#include "engine/vehicle/ICarInputSource.h"
#include "engine/vehicle/ReferenceCar.h"
#include "engine/vehicle/Wheel.h"

#include <benchmark/benchmark.h>
#include <sched.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace engine;
using namespace vehicle_bench;

namespace {

constexpr float kStep = 0.02f;
constexpr int kTrafficLayer = 17;
constexpr int kCheckEvery = 250;      // steps between checks that every car is still on its line
constexpr float kMostOffLine = 5;     // m

int UsableCores() {
    cpu_set_t set;
    return sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 0;
}
const bool kCoresNoted = [] {
    benchmark::AddCustomContext("usable_cores", std::to_string(UsableCores()));
    return true;
}();

// Microseconds per car and step of the raycast vehicle, by car count, for the ratio.
std::map<int, double>& BulletCost() {
    static std::map<int, double> m;
    return m;
}

struct CircleDriver : ICarInputSource {
    Circle circle;
    Object* car = nullptr;
    float t = 0;
    void Sample(const CarTelemetry& tel, float, CarInput& in) override {
        t += kStep;
        int gear = in.targetGear;
        in = DriveRound(circle, car->Position(), car->Forward(), tel.speed, t, 2.6f, 35 * kDeg2Rad);
        in.targetGear = gear;
    }
};

// A headless runtime with the road; the cars come from the benchmark.
struct Course {
    Runtime rt;
    Course() {
        SceneManager::Register("bench_vehicle", [](Scene&) {});
        SceneManager::LoadScene("bench_vehicle");
        Time::SetFixedDeltaTime(kStep);
        BuildRoad();
    }
    PhysicsWorld& World() { return PhysicsWorld::Current(); }
};

bool OnLine(const Circle& c, const Vec3& p, bool wheelsDown) {
    return wheelsDown && std::fabs(p.y) < 0.5f && c.Off(p) < kMostOffLine;
}

// Steps the world under the timer, `drive` first; checks every car now and then with the timer
// stopped. Returns the microseconds per car and step, or -1 when a car left its line.
template <class Drive, class Check, class Speed>
double Run(benchmark::State& state, PhysicsWorld& world, int cars, Drive drive, Check allOnLine, Speed speedOf) {
    using Clock = std::chrono::steady_clock;
    for (int i = 0; i < 50; ++i) drive(), world.Step(kStep); // get going
    Clock::duration spent{};
    std::int64_t steps = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        drive();
        world.Step(kStep);
        spent += Clock::now() - t0;
        if (++steps % kCheckEvery == 0) {
            state.PauseTiming();
            bool ok = allOnLine();
            state.ResumeTiming();
            if (!ok) break;
        }
    }
    if (!allOnLine()) {
        state.SkipWithError("a car left the road or its line");
        return -1;
    }
    double us = std::chrono::duration<double, std::micro>(spent).count() / double(steps) / cars;
    state.counters["cars"] = cars;
    state.counters["us_per_car"] = us;
    double kmh = 0;
    for (int i = 0; i < cars; ++i) kmh += 3.6 * speedOf(i) / cars;
    state.counters["kmh"] = kmh; // both kinds of car drive alike
    return us;
}

void RaycastVehicleStep(benchmark::State& state) {
    const int cars = int(state.range(0));
    Course course;
    PhysicsWorld& world = course.World();
    world.Flush();
    std::vector<std::unique_ptr<BulletRaycastCar>> fleet;
    for (int i = 0; i < cars; ++i)
        fleet.push_back(std::make_unique<BulletRaycastCar>(world, CircleOf(i).Start() + Vec3(0, 0.05f, 0), kTrafficLayer));
    course.rt.StepFrames(1, kStep);
    float t = 0;
    auto drive = [&] {
        t += kStep;
        for (int i = 0; i < cars; ++i) {
            BulletRaycastCar& c = *fleet[size_t(i)];
            CarInput in = DriveRound(CircleOf(i), c.Position(), c.Forward(), c.Speed(), t, BulletRaycastCar::kWheelbase,
                                     BulletRaycastCar::kMaxSteer);
            c.Drive(in.steer, in.throttle, in.brake);
        }
    };
    auto allOnLine = [&] {
        for (int i = 0; i < cars; ++i)
            if (!OnLine(CircleOf(i), fleet[size_t(i)]->Position(), fleet[size_t(i)]->AllWheelsOnGround())) return false;
        return true;
    };
    double us = Run(state, world, cars, drive, allOnLine, [&](int i) { return fleet[size_t(i)]->Speed(); });
    if (us > 0) BulletCost()[cars] = us;
}

void VehicleStep(benchmark::State& state) {
    const int cars = int(state.range(0));
    Course course;
    std::vector<Object*> fleet;
    for (int i = 0; i < cars; ++i) {
        ReferenceCarOptions o;
        o.name = "car" + std::to_string(i);
        o.position = CircleOf(i).Start() + Vec3(0, 0.05f, 0);
        o.layer = kTrafficLayer;
        Object* car = ReferenceCar::Create(o);
        auto driver = std::make_unique<CircleDriver>();
        driver->circle = CircleOf(i);
        driver->car = car;
        car->GetComponent<CarController>()->SetInputSource(std::move(driver));
        fleet.push_back(car);
    }
    course.rt.StepFrames(1, kStep);
    auto allOnLine = [&] {
        for (int i = 0; i < cars; ++i) {
            bool down = true;
            for (const Wheel* w : fleet[size_t(i)]->GetComponent<CarDynamics>()->WheelList()) down &= w->onGround;
            if (!OnLine(CircleOf(i), fleet[size_t(i)]->Position(), down)) return false;
        }
        return true;
    };
    double us = Run(state, course.World(), cars, [] {}, allOnLine,
                    [&](int i) { return fleet[size_t(i)]->GetComponent<CarDynamics>()->speed; });
    auto ref = BulletCost().find(cars);
    if (us > 0 && ref != BulletCost().end()) state.counters["x_bullet"] = us / ref->second;
}

} // namespace

// The raycast vehicle first, so the engine's rows can show the ratio.
BENCHMARK(RaycastVehicleStep)->Arg(1)->Arg(10)->Arg(40)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(VehicleStep)->Arg(1)->Arg(10)->Arg(40)->Arg(100)->Unit(benchmark::kMicrosecond);
