#pragma once
// The benchmark's course: a wide road of many small triangles, like a city street mesh, with
// one circle per car laid out on a grid so that cars never meet, and a driver that keeps a car
// on its circle at town speeds.
#include "engine/core/Math.h"
#include "engine/vehicle/CarInput.h"

namespace vehicle_bench {

using engine::Vec3;

struct Circle {
    Vec3 centre{0.f};
    float radius = 25;
    float sense = 1; // +1: round to the left (the centre on the car's left), -1: to the right

    // Where a car starts: on the circle, heading along +z.
    Vec3 Start() const { return centre + Vec3(sense * radius, 0, 0); }
    // How far the car is off its line (m).
    float Off(const Vec3& p) const;
};

constexpr int kMaxCars = 100;
constexpr float kRoadHalfSize = 300;    // m; room for a 10 x 10 grid of circles
constexpr float kGridSpacing = 60;      // m between circle centres

// The circle of car `i` (0 .. kMaxCars-1); neighbours turn opposite ways.
Circle CircleOf(int i);

// Builds the road (layer 13) in the current scene.
void BuildRoad();

// Pedals and steering that hold a car of wheelbase `wheelbase` on `c` at a speed that swings
// between about 30 and 45 km/h over time `t`. `maxSteerRad` is the steering angle of a full lock.
engine::CarInput DriveRound(const Circle& c, const Vec3& position, const Vec3& forward, float speed, float t,
                            float wheelbase, float maxSteerRad);

} // namespace vehicle_bench
