// A car driven along every race route by a simple follower reaches the finish on the city's
// own colliders, never straying more than 6 m past the paved road (the route corners' clear
// margin is 8 m).
#include "content/city/CityBuilder.h"
#include "content/city/CityLayout.h"
#include "content/city/CitySurfaces.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/vehicle/CarController.h"
#include "engine/vehicle/CarDynamics.h"
#include "engine/vehicle/ICarInputSource.h"
#include "engine/vehicle/ReferenceCar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using namespace engine;
using namespace content::city;

// Heads for the next way point and takes the one after once within 12 m, as a rival does;
// slows for the turn ahead and keeps its turning circle wide enough (28 m) for the speed,
// which is what takes it round the corners the links cut.
class Follower : public ICarInputSource {
public:
    // Drift routes turn on the crossings themselves, so the car takes them slower and tighter.
    Follower(Object* car, std::vector<Vec2> pts, bool drift) : car_(car), pts_(std::move(pts)), drift_(drift) {
        controller_ = car->GetComponent<CarController>();
    }
    size_t next = 1;

    void Sample(const CarTelemetry& t, float, CarInput& in) override {
        Vec3 p3 = car_->Position();
        Vec2 p(p3.x, p3.z);
        while (next + 1 < pts_.size() && glm::length(pts_[next] - p) < 12) ++next;
        Vec3 local = car_->InverseTransformPoint({pts_[next].x, p3.y, pts_[next].y});
        float dist = glm::length(Vec2(local.x, local.z));
        float angle = std::atan2(local.x, local.z);
        // pure pursuit with the look-ahead capped at 20 m, so a far point still turns the car
        float curvature = 2.f * std::sin(angle) / std::clamp(dist, 1.f, 20.f);
        // no tighter than the tyres hold at this speed (8 m/s²), and in town no tighter than
        // 28 m, the circle that clears the corner plots
        float v = std::max(std::abs(t.speed), 1.f);
        float most = std::min(drift_ ? 1.f / 12.f : 1.f / 28.f, 8.f / (v * v));
        curvature = std::clamp(curvature, -most, most);
        float wheel = glm::degrees(std::atan(curvature * 2.6f));
        float lock = std::max(1.f, controller_->WheelSteerAngle(35.f, 1.f, std::abs(t.speed)));
        in.steer = std::clamp(wheel / lock, -1.f, 1.f);
        float target = 110;
        for (size_t k = next; k + 1 < pts_.size() && k < next + 2; ++k) {
            Vec2 from = k == next ? p : pts_[k - 1];
            Vec2 a = pts_[k] - from, b = pts_[k + 1] - pts_[k];
            if (glm::length(a) < 0.1f || glm::length(b) < 0.1f) continue;
            float turn = glm::degrees(std::acos(std::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.f, 1.f)));
            float d = glm::length(pts_[k] - p);
            float corner = turn > 60 ? (drift_ ? 28.f : 42.f) : turn > 30 ? (drift_ ? 30.f : 60.f) : turn > 15 ? 90.f : 110.f;
            // brake in time: about 0.5 g from the current speed
            float vc = corner / 3.6f, allow = std::sqrt(vc * vc + 2.f * 5.f * std::max(0.f, d - 14.f)) * 3.6f;
            target = std::min(target, allow);
        }
        in.throttle = t.speedKmh < target ? 0.7f : 0;
        in.brake = t.speedKmh > target + 4 ? 0.7f : 0;
        in.handbrake = 0;
    }

private:
    Object* car_;
    CarController* controller_;
    std::vector<Vec2> pts_;
    bool drift_;
};

TEST(CityRoutesDrive, AFollowerReachesEveryFinishWithin6MetresOfTheRoad) {
    Runtime rt;
    SceneManager::Register("city_drive", [](Scene&) {});
    SceneManager::LoadScene("city_drive");
    Time::SetFixedDeltaTime(0.02f);
    BuildCityWorld(false);
    rt.Step(0.02f);
    const CityLayout& city = CityLayout::Get();
    for (const RouteDef& r : city.routes) {
        std::string id = RaceTypeName(r.type) + " " + std::to_string(r.index) + " " + r.name;
        Vec2 a = r.points[0], b = r.points[1];
        ReferenceCarOptions o;
        o.position = {a.x, 0.1f, a.y};
        o.yawDegrees = glm::degrees(std::atan2(b.x - a.x, b.y - a.y));
        Object* car = ReferenceCar::Create(o);
        ApplyCitySurfaces(*car->GetComponent<CarDynamics>());
        auto* f = new Follower(car, r.points, r.type == RaceType::Drift);
        car->GetComponent<CarController>()->SetInputSource(std::unique_ptr<ICarInputSource>(f));
        const Vec2 fin = r.points[r.points.size() - 2];
        bool reached = false;
        Vec2 worstAt{0.f};
        bool strayed = false;
        // bounded: 300 s of driving, a 4 km route at 48 km/h
        for (int step = 0; step < 15000 && !reached; ++step) {
            rt.Step(0.02f);
            Vec3 p = car->Position();
            Vec2 q(p.x, p.z);
            if (!strayed && !city.OnRoad(q, -6, true)) {
                strayed = true;
                worstAt = q;
            }
            reached = f->next + 2 >= r.points.size() && glm::length(q - fin) < 10;
        }
        EXPECT_TRUE(reached) << id << " stopped at " << car->Position().x << "," << car->Position().z << " heading for point "
                             << f->next;
        EXPECT_FALSE(strayed) << id << " more than 6 m off the road at " << worstAt.x << "," << worstAt.y;
        Object::DestroyImmediate(car);
    }
}

} // namespace
