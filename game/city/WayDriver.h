#pragma once
// What traffic cars and rivals share: following a way point chain with the lane-keeping and
// cornering speed rules, the four short obstacle rays and the automatic gear rule. The car's
// controller asks it for inputs every physics step; the two drivers differ in how they treat
// what the rays see.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collision.h"
#include "engine/vehicle/ICarInputSource.h"

#include <cstdint>
#include <string>

namespace engine {
class Drivetrain;
class CarController;
} // namespace engine
class WayPoint;

class WayDriver : public engine::Component, public engine::ICarInputSource {
public:
    engine::Ref<WayPoint> curWayPoint;
    engine::Ref<WayPoint> prevWayPoint;
    float roadWidth = 0;
    float maxBrakeInput = 1;
    float maxThrottleInput = 1;
    float maxSpeed = 0;       // km/h, 0 = no cap
    float speedAt90 = 0;      // km/h through a 90 degree turn
    float brakeTime100 = 0;   // s from 100 km/h to a stop
    std::uint32_t mask = 0;   // layers the obstacle rays see
    engine::Ref<engine::Object> front[2]; // left, right
    std::string throttleAxis = "Vertical", brakeAxis = "Jump", steerAxis = "Horizontal", handbrakeAxis = "Jump",
                clutchAxis = "Mouse ScrollWheel", shiftUpButton = "Fire2", shiftDownButton = "Fire1",
                startEngineButton = "Mouse X";

    void Sample(const engine::CarTelemetry& car, float h, engine::CarInput& input) override;
    // The four ray origins of a car model: "pointsForAI/FL", "FR" (front), "RL", "RR" (rear).
    void UseModelRayPoints(engine::Object* root);
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    void RemapReferences(const engine::CloneMap& map) override;

    // Working values, open to tests and the debug views.
    float CurMaxSpeed() const { return curMaxSpeed; }
    bool MovingReverse() const { return moveReverse; }
    bool HitFront(int i) const { return isHitFront[i]; }
    const engine::RaycastHit& FrontHit(int i) const { return raycastHitFront[i]; }
    // Order among drivers, for breaking a standoff between two of them.
    std::uint64_t DriverId() const { return driverId_; }
    // Tries at getting free since the last way point reached; past kMaxUnstickTries the car is
    // stranded, and traffic is taken off the road where no player sees it.
    static constexpr int kMaxUnstickTries = 3;
    // Seconds standing still in a queue of computer-driven cars before it counts as caught.
    static constexpr float kQueuePatience = 8;
    int UnstickTries() const { return tries_; }
    bool Stranded() const { return tries_ >= kMaxUnstickTries; }

protected:
    // The origins of the rear rays (`back` of traffic, `rear` of rivals).
    virtual engine::Ref<engine::Object>* RearPoints() = 0;
    // Obstacle and reverse rules; `speed` is the car's speed in km/h (unsigned).
    virtual void ObstacleRules(const engine::CarTelemetry& car, float speed, float& throttle, float& brake,
                               float& steer) = 0;
    // Closer than this counts as reached.
    virtual float ReachDistance() const = 0;
    // Metres before a point by which the car should be down to its corner speed.
    virtual float CornerMargin() const { return 0; }
    // After the gear rule (the rival's start and finish holds).
    virtual void AfterGears(const engine::CarTelemetry&, float&, float&, float&) {}
    // Held still on purpose (a rival at the start line or past the finish, traffic behind the
    // player's car): the progress watch waits as long as it takes.
    virtual bool Holding() const { return false; }
    // Queueing behind another computer-driven car: no sign of being caught, unless the car has
    // stood still for kQueuePatience (the car ahead is caught, or the queue is a ring).
    virtual bool Queueing() const { return false; }

    // Race routes run corner to corner, not down the lanes: a link may cross a pavement with its
    // lamp posts or cut a corner plot. Such a way gets the middle front ray and the late turn.
    virtual bool OffLaneWay() const { return false; }
    // Called every step while the car is stranded.
    virtual void WhileStranded() {}
    // A car put back on its way starts its tries afresh.
    void ClearWayOut();

    // Rule R: backing out until a rear ray hits; in reverse, steering away from the point's side.
    void BackOut(const engine::CarTelemetry& car, float& steer);
    bool InReverse(const engine::CarTelemetry& car) const { return car.gear < car.neutralGear; }

    bool isHitFront[2] = {false, false}, isHitBack[2] = {false, false};
    engine::RaycastHit raycastHitFront[2], raycastHitBack[2];
    float frontRayDist = 10;
    engine::Vec3 pointRelative{0.f};
    bool moveReverse = false;
    float distance = 0, angle = 0, sign = 1, turnAngle = 0, speed = 0, time1 = 0, time2 = 0;
    float curMaxSpeed = 1000;
    float stepTime = 0; // of the step being sampled

private:
    void CastRays();
    bool Cast(engine::Object* from, const engine::Vec3& dir, float length, engine::RaycastHit& hit) const;
    bool CastFrom(const engine::Vec3& origin, const engine::Vec3& dir, float length, engine::RaycastHit& hit) const;
    void FollowWay(float carKmh);
    void Gears(const engine::CarTelemetry& car, float& throttle, float& brake);
    void Unstick(const engine::CarTelemetry& car, float& throttle, float& brake, float& steer);
    engine::Vec3 RejoinPoint() const;
    void StartPhase();
    void TurnLate(float& steer);
    float forwardHold_ = 0;
    // the last point reached and the kink the way made there (a bend's kinks count together)
    engine::Ref<WayPoint> passedAt_;
    float passedKink_ = 0;
    // km/h through the kink passed last and the car's speed there, held until it is round
    float turnSpeed_ = 1000, reachKmh_ = 0;
    engine::Vec3 wayIn_{0.f}; // the link that led to the point passed last
    // a post the middle ray saw: on which side it counts, how far ahead it is now
    int postSide_ = 0;
    float postAhead_ = 0;
    engine::RaycastHit postHit_;
    // the progress watch: the way point watched, the least distance to it and the time since
    // that last shrank; the two halves of the way out (backing, then driving back onto the
    // lane); the time the car has stood still
    engine::Ref<WayPoint> watched_;
    float closest_ = 0, noProgress_ = 0, unstick_ = 0, commit_ = 0, standing_ = 0;
    int tries_ = 0;
    // where and how long ago the current half of the way out began; the way out steers the
    // other way after a half got nowhere
    engine::Vec3 phaseFrom_{0.f};
    float phaseTime_ = 0;
    bool flipped_ = false;

    engine::Drivetrain* drivetrain_ = nullptr;
    engine::CarController* controller_ = nullptr;
    std::uint64_t driverId_ = 0;
};

// True for the car layers a traffic car waits behind ("Player Car", "Opponent", "Traffic").
bool IsCarLayer(int layer);
