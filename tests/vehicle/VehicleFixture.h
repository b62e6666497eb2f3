/*
 * Builds a small physics world for driving tests: the constructor loads an empty scene and lays
 * the road, MakeCar adds a car with a scripted input, and Run or RunUntil advance the runtime in
 * steps of h. A test writes pedals and gear through input and reads the outcome from dyn,
 * drivetrain and body, which stay null until MakeCar has run.
 */
#pragma once
// A headless runtime with flat road, a grass strip and the reference car driven by a script.
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/vehicle/CarController.h"
#include "engine/vehicle/CarDynamics.h"
#include "engine/vehicle/Drivetrain.h"
#include "engine/vehicle/ICarInputSource.h"
#include "engine/vehicle/ReferenceCar.h"
#include "engine/vehicle/Wheel.h"

#include <functional>
#include <memory>

namespace vehicle_test {

using namespace engine;

// Pedals set by the test; the gear stays the car's unless the test picks one.
struct ScriptedInput : ICarInputSource {
    CarInput pedals;
    int gear = -1;
    void Sample(const CarTelemetry&, float, CarInput& in) override {
        // The copy below overwrites the whole struct, so the incoming gear is saved first and put
        // back while gear is negative.
        int keep = in.targetGear;
        in = pedals;
        in.targetGear = gear >= 0 ? gear : keep;
    }
};

inline MeshCollider* AddQuad(Object* o, float x0, float x1, float z0, float z1) {
    auto* m = o->AddComponent<MeshCollider>();
    // With x0 < x1 and z0 < z1 both triangles wind so that their right-hand normal points up,
    // along +y.
    m->SetMesh({{x0, 0, z0}, {x1, 0, z0}, {x1, 0, z1}, {x0, 0, z1}}, {0, 2, 1, 0, 3, 2});
    return m;
}

class VehicleWorldFixture {
public:
    explicit VehicleWorldFixture(float step, float slopeDegrees = 0) : h(step) {
        SceneManager::Register("vehicle_test", [](Scene&) {});
        SceneManager::LoadScene("vehicle_test");
        Time::SetFixedDeltaTime(step);
        Object* road = Object::Create("road");
        road->SetLayer(13);
        road->SetEulerAngles({-slopeDegrees, 0, 0}); // rises along +z
        AddQuad(road, -200, 200, -200, 8000)->material = PhysicMaterial::Make("asphalt");
    }
    Object* MakeCar(ReferenceCarOptions o = {}) {
        car = ReferenceCar::Create(o);
        // The controller takes ownership through the unique_ptr; input only borrows the object so
        // that the test can change it.
        input = new ScriptedInput;
        car->GetComponent<CarController>()->SetInputSource(std::unique_ptr<ICarInputSource>(input));
        dyn = car->GetComponent<CarDynamics>();
        drivetrain = car->GetComponent<Drivetrain>();
        body = car->GetComponent<Rigidbody>();
        return car;
    }
    // Adding a half rounds to the nearest step: one second at h = 0.02 gives 50 frames.
    void Run(float seconds) { rt.StepFrames(int(seconds / h + 0.5f), h); }
    // Steps until `done` or `limit` seconds; returns the time taken (or -1).
    float RunUntil(const std::function<bool()>& done, float limit) {
        // The condition is tested before stepping, so one that already holds returns 0 and moves
        // nothing.
        for (float t = 0; t < limit; t += h) {
            if (done()) return t;
            rt.Step(h);
        }
        return -1;
    }
    float Kmh() const { return dyn->speed * 3.6f; }

    Runtime rt;
    float h;
    Object* car = nullptr;
    ScriptedInput* input = nullptr;
    CarDynamics* dyn = nullptr;
    Drivetrain* drivetrain = nullptr;
    Rigidbody* body = nullptr;
};

} // namespace vehicle_test
