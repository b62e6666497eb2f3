/*
 * Places cars on a grid of circles and steers them round. CircleOf turns a car's index into its
 * circle, BuildRoad lays the ground under the whole grid, and DriveRound turns a car's pose and
 * speed into steering and pedals. No state is kept between calls, so the caller supplies the time.
 */
#include "CircleCourse.h"

#include "engine/core/Object.h"
#include "engine/physics/MeshCollider.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace vehicle_bench {

using namespace engine;

float Circle::Off(const Vec3& p) const {
    Vec3 r = p - centre;
    r.y = 0;
    return std::fabs(glm::length(r) - radius);
}

Circle CircleOf(int i) {
    const int perRow = 10;
    int col = i % perRow, row = i / perRow;
    Circle c;
    // Cars 0 and 99 get centres at -270 and 270 on both axes; 25 m circles 60 m apart leave 10 m
    // between neighbours.
    c.centre = Vec3(-kRoadHalfSize + kGridSpacing * (col + 0.5f), 0, -kRoadHalfSize + kGridSpacing * (row + 0.5f));
    c.sense = (col + row) % 2 == 0 ? 1.f : -1.f;
    return c;
}

void BuildRoad() {
    Object* road = Object::Create("road");
    road->SetLayer(13);
    auto* m = road->AddComponent<MeshCollider>();
    std::vector<Vec3> v;
    std::vector<std::uint32_t> t;
    const int cells = 120; // 5 m squares, two triangles each
    const float size = 2 * kRoadHalfSize;
    for (int r = 0; r <= cells; ++r)
        for (int c = 0; c <= cells; ++c)
            v.push_back({-kRoadHalfSize + size * c / cells, 0.02f * std::sin(r * 0.7f + c), -kRoadHalfSize + size * r / cells});
    for (int r = 0; r < cells; ++r)
        for (int c = 0; c < cells; ++c) {
            // Rows hold cells + 1 vertices, so b is the next one in x and d the next in z.
            std::uint32_t a = std::uint32_t(r * (cells + 1) + c), b = a + 1, d = a + cells + 1, e = d + 1;
            t.insert(t.end(), {a, d, b, b, d, e});
        }
    m->SetMesh(std::move(v), std::move(t));
}

CarInput DriveRound(const Circle& c, const Vec3& p, const Vec3& forward, float speed, float t, float wheelbase,
                    float maxSteerRad) {
    // pure pursuit of a point a little ahead on the circle
    const float lookAhead = 8;
    float around = std::atan2(p.z - c.centre.z, p.x - c.centre.x) + c.sense * lookAhead / c.radius;
    Vec3 target = c.centre + c.radius * Vec3(std::cos(around), 0, std::sin(around));
    Vec3 to = target - p;
    to.y = 0;
    Vec3 fwd = glm::normalize(Vec3(forward.x, 0, forward.z));
    Vec3 right(fwd.z, 0, -fwd.x);
    float err = std::atan2(glm::dot(to, right), glm::dot(to, fwd));
    // The wheel angle whose arc passes through the target; the 1 m floor keeps the division finite
    // when the car is on it.
    float steerAngle = std::atan(2 * wheelbase * std::sin(err) / std::max(1.f, glm::length(to)));

    CarInput in;
    in.steer = std::clamp(steerAngle / maxSteerRad, -1.f, 1.f);
    float want = 10.5f + 2 * std::sin(0.4f * t);
    // Throttle reaches zero 0.3 m/s above the wanted speed and braking starts 1 m/s above it, so
    // the two never overlap.
    in.throttle = std::clamp(0.15f + 0.5f * (want - speed), 0.f, 1.f);
    in.brake = std::clamp(0.3f * (speed - want - 1), 0.f, 1.f);
    return in;
}

} // namespace vehicle_bench
