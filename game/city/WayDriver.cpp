#include "game/city/WayDriver.h"

#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/vehicle/CarController.h"
#include "engine/vehicle/Drivetrain.h"
#include "game/world/GameLayers.h"
#include "game/world/WayPoint.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

using namespace engine;

namespace {

std::atomic<std::uint64_t> gNextDriver{1};
constexpr int kSpeedLookAhead = 2; // points past the current one the cornering rule looks at
constexpr float kAligned = 20;     // degrees off the new link at which a turn counts as done

Vec3 Flat(Vec3 v) {
    v.y = 0;
    return v;
}

// Degrees between two directions (0 when either is empty).
float AngleBetween(Vec3 a, Vec3 b) {
    float la = glm::length(a), lb = glm::length(b);
    if (la < 1e-5f || lb < 1e-5f) return 0;
    return glm::degrees(std::acos(std::clamp(glm::dot(a, b) / (la * lb), -1.f, 1.f)));
}

// The turn at `at`, coming in along `in`, with the turns of the points close to it: a bend
// drawn as a few short kinks (a ring corner) is one turn, and taken at one kink's speed the car
// arrives too fast for the next and spins. Shallow kinks (`before` is the kink at the point
// before this one) draw one long arc, and at the last of them the car is still turning through
// the arc: it speeds up over the link before it and spins there, so such a point counts as
// much as the bend it ends. Capped at a right angle, so a roundabout is not crawled.
float BendAngle(WayPoint* at, Vec3 in, float before) {
    constexpr float kBendLength = 110; // m of way that counts as the same bend
    constexpr int kBendPoints = 3;
    constexpr float kKink = 45;    // degrees; sharper turns are corners of their own
    constexpr float kShallow = 30; // degrees; kinks of an arc
    float total = 0, along = 0, own = 0;
    const bool closeBehind = glm::length(in) <= kBendLength;
    WayPoint* w = at;
    for (int k = 0; k < kBendPoints && w; ++k) {
        WayPoint* next = w->Next();
        if (!next) break;
        const Vec3 out = Flat(next->GetObject()->Position() - w->GetObject()->Position());
        const float a = AngleBetween(in, out);
        if (k == 0) total = own = a;
        else if (a < kKink) total += std::min(a, std::max(0.f, 90.f - total));
        if (a >= kKink) break; // a street corner is its own turn
        along += glm::length(out);
        if (along > kBendLength) break;
        in = out;
        w = next;
    }
    if (closeBehind && own < kShallow && before < kShallow) total = std::max(total, std::min(own + before, 90.f));
    return total;
}

} // namespace

bool IsCarLayer(int layer) { return layer >= GameLayers::PlayerCar && layer <= GameLayers::Traffic; }

void WayDriver::Awake() {
    driverId_ = gNextDriver++;
    drivetrain_ = GetObject()->GetComponent<Drivetrain>();
    controller_ = GetObject()->GetComponent<CarController>();
}

void WayDriver::OnEnable() {
    if (controller_) controller_->inputSource = this;
    // a pool car put back on the road starts with a clean slate
    passedAt_ = nullptr;
    ClearWayOut();
}

void WayDriver::ClearWayOut() {
    moveReverse = flipped_ = false;
    postAhead_ = 0;
    watched_ = nullptr;
    unstick_ = commit_ = forwardHold_ = standing_ = 0;
    tries_ = 0;
}

void WayDriver::OnDestroy() {
    if (controller_ && controller_->inputSource == this) controller_->inputSource = nullptr;
}

void WayDriver::UseModelRayPoints(Object* root) {
    Ref<Object>* rear = RearPoints();
    front[0] = root->Find("pointsForAI/FL");
    front[1] = root->Find("pointsForAI/FR");
    rear[0] = root->Find("pointsForAI/RL");
    rear[1] = root->Find("pointsForAI/RR");
}

void WayDriver::RemapReferences(const CloneMap& map) {
    map.Remap(curWayPoint);
    map.Remap(prevWayPoint);
    for (auto& f : front) map.Remap(f);
}

bool WayDriver::Cast(Object* from, const Vec3& dir, float length, RaycastHit& hit) const {
    return from && CastFrom(from->Position(), dir, length, hit);
}

bool WayDriver::CastFrom(const Vec3& origin, const Vec3& dir, float length, RaycastHit& hit) const {
    // the ray starts on the car's skin: its own colliders are not obstacles
    static thread_local std::vector<RaycastHit> hits;
    hits.clear();
    PhysicsWorld::Current().RaycastAll(origin, dir, hits, length, mask);
    const Object* self = GetObject();
    bool found = false;
    for (const RaycastHit& h : hits) {
        const Object* owner = h.rigidbody ? h.rigidbody->GetObject() : nullptr;
        if (owner == self) continue;
        if (!found || h.distance < hit.distance) hit = h, found = true;
    }
    return found;
}

void WayDriver::CastRays() {
    Ref<Object>* rear = RearPoints();
    for (int i = 0; i < 2; ++i) {
        Object* f = front[i].Get();
        isHitFront[i] = f && Cast(f, f->Forward(), frontRayDist, raycastHitFront[i]);
        Object* r = rear[i].Get();
        isHitBack[i] = r && Cast(r, -r->Forward(), 1.f, raycastHitBack[i]);
    }
    // a post or a tree trunk between the two front rays: a third ray down the middle, its hit
    // counted on the side away from the way point, so the car steers past it toward the point.
    // Steering a little aside loses the post between the rays again: the car keeps steering
    // until its nose is level with where the post was seen.
    Object* l = front[0].Get();
    Object* r = front[1].Get();
    if (!OffLaneWay() || !l || !r) return;
    RaycastHit mid;
    if (CastFrom((l->Position() + r->Position()) * 0.5f, l->Forward(), frontRayDist, mid)) {
        if (postAhead_ <= 0) postSide_ = pointRelative.x >= 0 ? 0 : 1; // one way past it
        postAhead_ = mid.distance;
        postHit_ = mid;
    }
    if (postAhead_ <= 0) return;
    const int i = postSide_;
    if (!isHitFront[i] || postAhead_ < raycastHitFront[i].distance) {
        isHitFront[i] = true;
        raycastHitFront[i] = postHit_;
        raycastHitFront[i].distance = postAhead_;
    }
}

void WayDriver::FollowWay(float carKmh) {
    Object* car = GetObject();
    const Vec3 pos = car->Position();
    const Vec3 cur = curWayPoint->GetObject()->Position();
    pointRelative = car->InverseTransformPoint(cur);
    const Vec3 fwd = Flat(car->Forward());
    angle = AngleBetween(fwd, Flat(cur - pos));
    sign = pointRelative.x >= 0 ? 1.f : -1.f;
    if (!moveReverse && prevWayPoint) {
        const Vec3 prev = prevWayPoint->GetObject()->Position();
        const Vec3 road = Flat(cur - prev);
        float off = std::sin(glm::radians(AngleBetween(Flat(pos - prev), road))) * glm::length(Flat(pos - prev));
        if (off <= roadWidth * 0.5f) {
            float a = AngleBetween(fwd, road);
            if (a > 5) {
                angle = a;
                sign = glm::cross(fwd, road).y < 0 ? -1.f : 1.f;
            } else {
                angle = 0;
            }
        }
        if (WayPoint* next = curWayPoint->Next()) {
            distance = std::max(0.f, glm::length(cur - pos) - CornerMargin());
            const float before = passedAt_ == prevWayPoint ? passedKink_ : 0;
            turnAngle = BendAngle(curWayPoint.Get(), Flat(cur - prev), before);
            speed = speedAt90 * 90.f / std::max(turnAngle, 1e-3f);
            time1 = distance / carKmh;
            time2 = brakeTime100 * (carKmh - speed) * 0.01f;
            curMaxSpeed = time1 < time2 && turnAngle > 5 ? speed : 1000.f;
            // the same rule for the next few points: lane points lie some 25 m apart, and a
            // corner seen only from the last of them comes too late to brake for it
            float along = distance;
            Vec3 in = Flat(cur - prev), at = cur;
            WayPoint* w = next;
            for (int k = 0; k < kSpeedLookAhead && w && w->Next(); ++k) {
                const Vec3 p = w->GetObject()->Position();
                along += glm::length(Flat(p - at));
                const float kink = AngleBetween(in, Flat(p - at));
                in = Flat(p - at);
                const float turn = BendAngle(w, in, kink);
                const float v = speedAt90 * 90.f / std::max(turn, 1e-3f);
                if (turn > 5 && along / carKmh < brakeTime100 * (carKmh - v) * 0.01f) curMaxSpeed = std::min(curMaxSpeed, v);
                at = p;
                w = w->Next();
            }
            if (maxSpeed > 0 && curMaxSpeed > maxSpeed) curMaxSpeed = maxSpeed;
        }
        // a point counts as reached before its corner, so the turn is still ahead: let go of
        // the corner's speed there and the car speeds up into the turn and runs wide. Until it
        // is round, no faster than the corner's speed or the speed it came in with, whichever
        // is higher (braking harder mid-turn would tighten the line onto the inside corner)
        if (passedAt_ == prevWayPoint && AngleBetween(fwd, road) > kAligned)
            curMaxSpeed = std::min(curMaxSpeed, std::max(turnSpeed_, reachKmh_));
    }
}

// A point counts as reached before its corner, and the link on from it may cut the corner's
// inside: a building on the corner plot, a kerb island. While the straight way to the next
// point is blocked the car carries on along the way it came, a little past the point, and
// turns once the way is clear.
void WayDriver::TurnLate(float& steer) {
    constexpr float kPastPoint = 25, kLook = 30; // m
    if (!OffLaneWay() || moveReverse || unstick_ > 0 || commit_ > 0 || !prevWayPoint || !(passedAt_ == prevWayPoint)) return;
    const float inLength = glm::length(wayIn_);
    if (inLength < 1e-3f) return;
    const Vec3 in = wayIn_ / inLength;
    Object* car = GetObject();
    const Vec3 pos = car->Position(), fwd = Flat(car->Forward());
    const Vec3 cur = curWayPoint->GetObject()->Position();
    if (glm::dot(Flat(pos - prevWayPoint->GetObject()->Position()), in) > kPastPoint) return;
    if (AngleBetween(fwd, Flat(cur - prevWayPoint->GetObject()->Position())) <= kAligned) return;
    bool blocked = false;
    RaycastHit hit;
    for (auto& f : front) {
        if (!f || blocked) continue;
        const Vec3 from = f->Position(), to = Flat(cur - from);
        const float d = glm::length(to);
        if (d > 1e-3f) blocked = Cast(f.Get(), to / d, std::min(d, kLook), hit);
    }
    if (!blocked) return;
    const float a = AngleBetween(fwd, in);
    steer = a <= 5 ? 0.f : (glm::cross(fwd, in).y < 0 ? -a : a) / 35.f;
}

void WayDriver::BackOut(const CarTelemetry& car, float& steer) {
    // just stopped by something behind, or driving out of a tight spot: go forward a while
    // before backing again, or the car shuffles to and fro on the gear changes alone
    if (forwardHold_ > 0 || commit_ > 0) return;
    moveReverse = true;
    if (isHitBack[0] || isHitBack[1])
        moveReverse = false, forwardHold_ = 2;
    else if (InReverse(car))
        steer = pointRelative.x < 0 ? 1.f : -1.f;
}

// Where a car caught off its line heads for: its lane 5 m on from beside the car, so it
// comes back to the middle of the lane instead of running parallel to it into the same tree
// again; the way point itself when that lies nearer or there is no lane behind it.
Vec3 WayDriver::RejoinPoint() const {
    constexpr float kAhead = 5;
    const Vec3 cur = curWayPoint->GetObject()->Position();
    if (!prevWayPoint) return cur;
    const Vec3 prev = prevWayPoint->GetObject()->Position();
    const Vec3 road = Flat(cur - prev);
    const float length = glm::length(road);
    if (length < 1e-3f) return cur;
    const float along = glm::dot(Flat(GetObject()->Position() - prev), road / length) + kAhead;
    return along >= length ? cur : prev + road * (std::max(along, 0.f) / length);
}

// A car that gets no nearer its way point for 4 s is caught: on something its rays pass by (a
// kerb corner, a wall met at a slant, a tree between the two rays), or sent to and fro by its
// own rules (a wall on one side steers it away from a point beside it, which then lies behind
// it, so it backs, and so on). Time spent backing counts too. It backs out for 2 s turning its
// nose toward its lane, whatever is in front, then drives back onto the lane for 2 s braking
// only for cars; each try counts until a point is reached.
void WayDriver::Unstick(const CarTelemetry& car, float& throttle, float& brake, float& steer) {
    constexpr float kPatience = 4, kBack = 2, kForward = 2, kGain = 1; // s, s, s, m
    constexpr float kNoMotion = 1, kMotion = 0.3f;                    // s, m
    const float d = glm::length(Flat(curWayPoint->GetObject()->Position() - GetObject()->Position()));
    if (!(watched_ == curWayPoint)) watched_ = curWayPoint, closest_ = d, noProgress_ = 0;
    if (unstick_ > 0 || commit_ > 0) {
        const Vec3 rejoin = GetObject()->InverseTransformPoint(RejoinPoint());
        const float side = rejoin.x < 0 ? -1.f : 1.f;
        // a half that gets nowhere (the car's flank on a wall the rays pass by, a corner of it
        // behind) is given up for the other, steering the other way: turning toward the lane
        // would only press the car harder into what holds it
        phaseTime_ += stepTime;
        const bool going = phaseTime_ < kNoMotion ||
                           glm::length(Flat(GetObject()->Position() - phaseFrom_)) > kMotion;
        if (unstick_ > 0) {
            unstick_ -= stepTime;
            moveReverse = true;
            if (InReverse(car)) steer = flipped_ ? side : -side;
            // away from whatever holds it in front, a car ahead included
            throttle = maxThrottleInput, brake = 0;
            if (isHitBack[0] || isHitBack[1]) unstick_ = 0;
            if (!going) unstick_ = 0, flipped_ = !flipped_;
            if (unstick_ <= 0) moveReverse = false, commit_ = kForward, StartPhase();
        } else {
            commit_ -= stepTime;
            moveReverse = false;
            steer = flipped_ ? -side : side * AngleBetween({0, 0, 1}, Flat(rejoin)) / 35.f;
            if (!going) commit_ = 0;
            if (commit_ <= 0) closest_ = d, noProgress_ = 0; // judged afresh from here
        }
        return;
    }
    standing_ = std::fabs(car.speed) < 0.5f ? standing_ + stepTime : 0;
    if (d < closest_ - kGain) closest_ = d, noProgress_ = 0;
    else if (Holding() || (Queueing() && standing_ < kQueuePatience)) noProgress_ = 0;
    else noProgress_ += stepTime;
    if (noProgress_ > kPatience) noProgress_ = 0, unstick_ = kBack, flipped_ = false, StartPhase(), ++tries_;
}

void WayDriver::StartPhase() {
    phaseFrom_ = GetObject()->Position();
    phaseTime_ = 0;
}

void WayDriver::Gears(const CarTelemetry& car, float& throttle, float& brake) {
    if (!car.automatic || throttle <= 0 || !drivetrain_) return;
    const bool stopped = std::fabs(car.speed) <= 0.5f;
    const bool reverse = InReverse(car);
    if (moveReverse) {
        if (stopped && !reverse)
            drivetrain_->Shift(car.firstReverseGear);
        else if (!stopped && !reverse)
            brake = maxBrakeInput, throttle = 0;
    } else {
        if (stopped && car.gear != car.firstGear)
            drivetrain_->Shift(car.firstGear);
        else if (!stopped && reverse)
            brake = maxBrakeInput, throttle = 0;
    }
}

void WayDriver::Sample(const CarTelemetry& car, float h, CarInput& in) {
    stepTime = h;
    float throttle = 0, brake = 0, steer = 0, handbrake = 0;
    if (curWayPoint) {
        const float kmh = std::fabs(car.speedKmh);
        FollowWay(kmh);
        steer = sign * angle / 35.f;
        if (kmh < curMaxSpeed) throttle = maxThrottleInput;
        if (kmh > curMaxSpeed + 5) brake = maxBrakeInput;
        postAhead_ -= std::fabs(car.speed) * h;
        CastRays();
        TurnLate(steer);
        ObstacleRules(car, kmh, throttle, brake, steer);
        Unstick(car, throttle, brake, steer);
        // backing out ends as soon as something is close behind, whatever the front rays see
        if (moveReverse && (isHitBack[0] || isHitBack[1])) moveReverse = false, forwardHold_ = 2;
        forwardHold_ = std::max(0.f, forwardHold_ - stepTime);
        if (curWayPoint && glm::length(GetObject()->Position() - curWayPoint->GetObject()->Position()) < ReachDistance()) {
            // the kink here is part of the bend the next point ends
            WayPoint* next = curWayPoint->Next();
            passedAt_ = curWayPoint;
            passedKink_ = 0;
            if (prevWayPoint && next) {
                const Vec3 here = curWayPoint->GetObject()->Position();
                passedKink_ = AngleBetween(Flat(here - prevWayPoint->GetObject()->Position()),
                                           Flat(next->GetObject()->Position() - here));
            }
            wayIn_ = prevWayPoint ? Flat(curWayPoint->GetObject()->Position() - prevWayPoint->GetObject()->Position()) : Vec3(0.f);
            turnSpeed_ = passedKink_ > 5 ? speedAt90 * 90.f / passedKink_ : 1000.f;
            reachKmh_ = kmh;
            prevWayPoint = curWayPoint;
            curWayPoint = next;
            tries_ = 0;
        }
        Gears(car, throttle, brake);
        if (Stranded()) WhileStranded();
    }
    AfterGears(car, throttle, brake, handbrake);
    // the controller swaps the pedals of an automatic in reverse (brake drives backwards):
    // hand it the pedal that does what this driver means
    const bool swapped = car.automatic && InReverse(car);
    in.throttle = swapped ? brake : throttle;
    in.brake = swapped ? throttle : brake;
    in.steer = steer;
    in.handbrake = handbrake;
    in.nitro = false;
    in.clutch = Input::GetAxisRaw(clutchAxis);
    in.startEngine = Input::GetButton(startEngineButton);
    in.targetGear = car.gear;
}
