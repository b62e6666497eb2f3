#pragma once
// A complete drivable box car with the reference tuning (1300 kg street car, 160 hp, rear
// drive, sport tyres): for the proving ground, tests and benchmarks, and as a starting point
// for car models. The root's origin lies on the ground under the centre of mass at rest.
#include "engine/core/Math.h"
#include "engine/vehicle/Drivetrain.h"
#include "engine/vehicle/TyreModel.h"

#include <string>

namespace engine {

class Object;

struct ReferenceCarOptions {
    std::string name = "car";
    Vec3 position{0.f};
    float yawDegrees = 0;
    DriveType driveType = DriveType::RearWheelDrive;
    float powerMultiplier = 1;
    float massChange = 0;           // kg added (negative: weight reduction)
    bool competitionTyres = false;
    int layer = 15;                 // "Player Car"
};

class ReferenceCar {
public:
    static Object* Create(const ReferenceCarOptions& options = {}, Object* parent = nullptr);
};

} // namespace engine
