/*
 * Runs one race from route to finish. SetUpRoute must come first, as it finds the start point and
 * measures the route; LoadRace then fills the grid, and once canStart is set from outside, Update
 * counts down, releases the cars and follows the player. The finish trigger or the drift clock
 * ends the race through FinishEnter. timer_ holds the seconds left before the start and the start
 * time after it, so isStarted decides how to read it. rivals_ and rivalsFinished_ share their
 * indices and are rebuilt together.
 */
#include "game/city/Race.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "engine/vehicle/CarController.h"
#include "engine/vehicle/Drivetrain.h"
#include "game/car/AxisCarController.h"
#include "game/car/CustomizableControls.h"
#include "game/city/RaceFinish.h"
#include "game/city/RaceRoute.h"
#include "game/city/Timer.h"
#include "game/world/Helper.h"

#include <algorithm>
#include <cmath>

using namespace engine;

std::function<std::vector<RaceRival>(const RaceRivalsRequest&)> RaceRivals::create;

namespace {
constexpr float kReach = 40; // a route point counts as passed this close
} // namespace

void Race::SetUpRoute() {
    if (auto* def = GetObject()->GetComponent<RaceRoute>()) {
        raceType = RaceType(def->raceType);
        maxDriftRaceTime = def->maxDriftRaceTime;
        driftPlace1 = def->driftPlace1;
        driftPlace2 = def->driftPlace2;
        driftPlace3 = def->driftPlace3;
        if (def->startPoint) startPoint = def->startPoint->GetObject();
    }
    // the definition's finish box reports to this race
    if (Object* finish = GetObject()->FindDeep("RaceFinish"))
        if (!finish->GetComponent<RaceFinish>()) finish->AddComponent<RaceFinish>();
    // Build comes before DistanceToFinish, which sums the links stored by it. Without a start
    // point raceLength stays 0 and the display stays at 0%.
    path_.Build(startPoint.Get());
    curWayPoint_ = path_.Next(startPoint.Get());
    raceLength = startPoint ? path_.DistanceToFinish(startPoint->Position(), curWayPoint_.Get()) : 0;
    distToFinish_ = raceLength;
}

AxisCarController* Race::Controller() const {
    return playerCar ? playerCar->GetComponent<AxisCarController>() : nullptr;
}

// The yaw points at the next waypoint: one lying straight along +x gives 90 degrees. Without a
// next waypoint the car faces +z. The drivetrain is told to stop as well, since on a restart the
// car may still be rolling.
void Race::PlaceOnStart(Object* car) {
    if (!car || !startPoint) return;
    Vec3 at = startPoint->Position();
    Object* next = path_.Next(startPoint.Get());
    Vec3 ahead = next ? next->Position() : at + Vec3(0, 0, 1);
    float yaw = glm::degrees(std::atan2(ahead.x - at.x, ahead.z - at.z));
    Quat rot = glm::angleAxis(glm::radians(yaw), Vec3(0, 1, 0));
    Vec3 pos(at.x, 0.1f, at.z);
    Helper::PlaceAt(car, pos, rot);
    if (auto* d = car->GetComponent<Drivetrain>()) d->StopCar();
}

// Sets the car up for the race type and holds it in raceStartMode until StartRace. playerSetUp_
// tells OnDestroy that there are changes to undo.
void Race::LoadRace() {
    if (!display.beep) display.beep = Resources::Load<AudioClip>("Sounds/start_1");
    if (!display.go) display.go = Resources::Load<AudioClip>("Sounds/start_2");
    timer_ = timeToStart;
    curPos_ = rivalsCount + 1;
    if (Object* car = playerCar.Get()) {
        if (auto* cc = car->GetComponent<CarController>()) {
            cc->driftMode = raceType == RaceType::Drift;
            if (raceType == RaceType::Drag) cc->dragRace = true;
        }
        if (raceType == RaceType::Drag) {
            if (auto* d = car->GetComponent<Drivetrain>()) d->automatic = false;
            if (controls) controls->ToggleManualTransmissionButtons(true);
        }
        if (auto* input = Controller()) input->raceStartMode = true;
        PlaceOnStart(car);
        playerSetUp_ = true;
    }
    if (!network.online) {
        CreateRivals();
        // without rivals the race is against the clock
        rivalsCount = int(rivals_.size());
    }
    // Worked out again because fewer rivals may have come than were asked for: 3 wanted and 2 made
    // gives place 3 of 3.
    curPos_ = rivalsCount + 1;
    ResetDisplay();
}

// Without a provider, or with rivalsCount at 0, the list stays empty. New rivals are held at once,
// as the start lights have yet to run, and onRivalCars passes on the new cars to replace the
// destroyed ones.
void Race::CreateRivals(std::vector<RivalRecipe> again) {
    for (RaceRival& r : rivals_)
        if (r.car) Object::Destroy(r.car.Get());
    rivals_.clear();
    if (rivalsCount > 0 && RaceRivals::create) {
        RaceRivalsRequest req{raceType, rivalsCount, startPoint.Get(), playerCar.Get(), forwardDist, interval,
                              std::move(again)};
        rivals_ = RaceRivals::create(req);
        for (RaceRival& r : rivals_)
            if (r.setStartMode) r.setStartMode(true);
        if (onRivalCars) onRivalCars(RivalCars());
    }
    rivalsFinished_.assign(rivals_.size(), false);
}

void Race::ResetDisplay() {
    distToFinish_ = raceLength;
    // The remembered values match the texts written below, so UpdateDisplay writes them again only
    // after a change.
    prevPos_ = curPos_;
    prevDist_ = 0;
    SetText(display.position.Get(),
            raceType == RaceType::Drift ? "0" : std::to_string(curPos_) + "/" + std::to_string(rivalsCount + 1));
    SetText(display.time.Get(), raceType == RaceType::Drift ? Timer::TimeToString(maxDriftRaceTime) : Timer::ZeroTime());
    SetText(display.distance.Get(), "0%");
    SetText(display.points.Get(), "");
    ShowRaceUI(true);
}

void Race::RestartRace() {
    if (Object* car = playerCar.Get()) {
        if (auto* input = Controller()) input->raceStartMode = true;
        PlaceOnStart(car);
    }
    curWayPoint_ = path_.Next(startPoint.Get());
    pointToCheck_ = 0;
    // the same rivals again, each remade fresh on its own slot
    if (!rivals_.empty()) {
        // Recipes are gathered before CreateRivals clears rivals_, which holds the functions that
        // make them.
        std::vector<RivalRecipe> again;
        for (const RaceRival& r : rivals_)
            if (r.recipe) again.push_back(r.recipe());
        CreateRivals(std::move(again));
    }
    // With canStart cleared the countdown waits until it is set again from outside.
    canStart = isStarted = isFinished = false;
    drift_.Reset();
    posOnFinish = 1;
    timer_ = timeToStart;
    curPos_ = rivalsCount + 1;
    std::fill(std::begin(lightOn_), std::end(lightOn_), false);
    ResetDisplay();
    for (auto& l : display.lights)
        if (l) l->SetActive(false);
    if (display.lightBackground) display.lightBackground->SetActive(false);
}

void Race::ShowRaceUI(bool show) {
    if (display.root) display.root->SetActive(show);
    for (Text* t : {display.distance.Get(), display.time.Get(), display.points.Get(), display.position.Get()})
        if (t) t->GetObject()->SetActive(show);
    if (display.timeToEnd) display.timeToEnd->GetObject()->SetActive(false);
}

void Race::SetText(Text* t, const std::string& s) {
    if (t) t->text = s;
}

void Race::Beep(const std::shared_ptr<AudioClip>& clip) {
    if (!clip) return;
    if (AudioSource* src = display.sound.Get()) src->PlayOneShot(clip);
}

int Race::StartLightsOn() const { return int(lightOn_[0]) + int(lightOn_[1]) + int(lightOn_[2]); }

std::vector<Ref<Object>> Race::RivalCars() const {
    std::vector<Ref<Object>> cars;
    for (const RaceRival& r : rivals_) cars.push_back(r.car);
    return cars;
}

// Before the start timer_ is a countdown, not a time of day, so the difference would mean nothing.
float Race::Elapsed() const { return isStarted ? float(Time::Now() - double(timer_)) : 0.f; }

void Race::StartRace() {
    if (auto* input = Controller()) input->raceStartMode = false;
    for (RaceRival& r : rivals_)
        if (r.setStartMode) r.setStartMode(false);
    for (int i = 0; i < 3; ++i)
        if (display.lights[i]) display.lights[i]->SetActive(false);
    if (display.lights[3]) display.lights[3]->SetActive(true);
    if (display.lightBackground) display.lightBackground->SetActive(true);
    Beep(display.go);
    greenOffAt_ = float(Time::Now()) + 1;
    isStarted = true;
    timer_ = float(Time::Now());
}

void Race::Update() {
    // Stands ahead of the returns below because the green light goes out a second into the race.
    if (greenOffAt_ >= 0 && Time::Now() >= greenOffAt_) {
        greenOffAt_ = -1;
        if (display.lights[3]) display.lights[3]->SetActive(false);
        if (display.lightBackground) display.lightBackground->SetActive(false);
    }
    if (canStart && !isStarted) {
        timer_ -= Time::DeltaTime();
        // With timeToStart at 4 the lights come on with 3, 2 and 1 seconds left, and the race
        // starts at 0. lightOn_ keeps a light from beeping again on later frames.
        for (int i = 0; i < 3; ++i)
            if (timer_ <= float(3 - i) && !lightOn_[i]) {
                lightOn_[i] = true;
                if (display.lightBackground) display.lightBackground->SetActive(true);
                if (display.lights[i]) display.lights[i]->SetActive(true);
                Beep(display.beep);
            }
        if (timer_ <= 0) StartRace();
        return;
    }
    if (!isStarted) return;
    if (!isFinished) TrackProgress();
    UpdateDisplay();
}

// Tests up to two route points a frame, going round the list until the car is within kReach of
// one; the point after that becomes the target. The index stays there while the car is near. The
// last point is not tested, having no follower in the list: with 5 points, indices 0 to 3 are
// tried.
void Race::TrackProgress() {
    Object* car = playerCar.Get();
    if (!car || path_.wayPoints.empty()) return;
    Vec3 p = car->Position();
    for (int look = 0; look < 2; ++look) {
        if (pointToCheck_ + 1 >= path_.wayPoints.size()) pointToCheck_ = 0;
        if (glm::length(p - path_.wayPoints[pointToCheck_]->Position()) < kReach) {
            curWayPoint_ = path_.wayPoints[pointToCheck_ + 1];
            break;
        }
        ++pointToCheck_;
    }
    distToFinish_ = path_.DistanceToFinish(p, curWayPoint_.Get());
    if (!network.online) {
        // A finished rival counts as ahead whatever its distance; another must have less route
        // left. With one finished and one at 120 while the player has 300 left, the place is 1 + 2
        // = 3.
        int ahead = 0;
        for (size_t i = 0; i < rivals_.size(); ++i) {
            RaceRival& r = rivals_[i];
            if (rivalsFinished_[i]) ++ahead;
            else if (r.car && r.curWayPoint &&
                     path_.DistanceToFinish(r.car->Position(), r.curWayPoint()) < distToFinish_)
                ++ahead;
        }
        curPos_ = 1 + ahead;
    }
    if (raceType == RaceType::Drift) {
        auto* d = car->GetComponent<Drivetrain>();
        auto* cc = car->GetComponent<CarController>();
        float speed = cc ? std::abs(cc->speedKmh) : 0;
        drift_.Step(d ? d->driftAngle : 0, speed, d && d->IsReverse(), d ? d->lastCollisionImpulse : 0,
                    Time::DeltaTime(), float(Time::Now()));
        // FinishEnter banks as well, but the combo is already 0 by then, so nothing is added
        // twice.
        if (Elapsed() >= maxDriftRaceTime) {
            drift_.Bank();
            FinishEnter(car);
        }
    }
}

void Race::UpdateDisplay() {
    if (isFinished) return;
    if (raceType == RaceType::Drift) SetText(display.position.Get(), std::to_string(int(drift_.points)));
    else if (curPos_ != prevPos_) {
        prevPos_ = curPos_;
        SetText(display.position.Get(), std::to_string(curPos_) + "/" + std::to_string(rivalsCount + 1));
    }
    // With a length of 2000 and 500 left this gives 75. The clamp covers a car farther from the
    // finish than the start is.
    int pct = raceLength > 0 ? std::clamp(int((raceLength - distToFinish_) / raceLength * 100), 0, 100) : 0;
    if (pct != prevDist_) {
        prevDist_ = pct;
        SetText(display.distance.Get(), std::to_string(pct) + "%");
    }
    if (raceType == RaceType::Drift) {
        SetText(display.points.Get(), drift_.tempPoints != 0 ? std::to_string(drift_.pointsFactor) + "x" +
                                                                   std::to_string(int(drift_.tempPoints))
                                                             : "");
        SetText(display.time.Get(), Timer::TimeToString(std::max(0.f, maxDriftRaceTime - Elapsed())));
    } else {
        SetText(display.time.Get(), Timer::TimeToString(Elapsed()));
    }
}

// Contacts before the start are ignored. The player's first arrival ends the race and fixes the
// result; a later one goes on to the rival loop and finds no match there.
void Race::FinishEnter(Object* root) {
    if (!isStarted || !root) return;
    if (!isFinished && root == playerCar.Get()) {
        isFinished = true;
        if (auto* input = Controller()) input->raceStartMode = true;
        SetText(display.distance.Get(), "100%");
        SetText(display.points.Get(), "");
        if (raceType == RaceType::Drift) {
            drift_.Bank();
            result = drift_.points;
            SetText(display.time.Get(), Timer::TimeToString(std::max(0.f, maxDriftRaceTime - Elapsed())));
            // Limits are tried from first place down: with 3000, 2000 and 1000, a result of 2400
            // takes place 2 and 900 takes place 4.
            if (!network.online)
                posOnFinish = result >= driftPlace1 ? 1 : result >= driftPlace2 ? 2 : result >= driftPlace3 ? 3 : 4;
            SetText(display.position.Get(), std::to_string(int(drift_.points)));
        } else {
            result = Elapsed();
            SetText(display.time.Get(), Timer::TimeToString(result));
            SetText(display.position.Get(), std::to_string(posOnFinish) + "/" + std::to_string(rivalsCount + 1));
        }
        if (network.online) {
            if (network.finishEnterOnline) network.finishEnterOnline(result);
        } else if (onPlayerFinished) {
            onPlayerFinished();
        }
        return;
    }
    for (size_t i = 0; i < rivals_.size(); ++i)
        if (!rivalsFinished_[i] && rivals_[i].car.Get() == root) {
            if (rivals_[i].finish) rivals_[i].finish();
            rivalsFinished_[i] = true;
            // Two rivals home before the player make this 3; after the player's finish it no
            // longer moves.
            if (!isFinished) ++posOnFinish;
        }
}

// The car is touched only if LoadRace prepared it. After a drag the gearbox follows
// profileManualTransmission, as its setting from before the race was not kept.
void Race::OnDestroy() {
    for (auto& l : display.lights)
        if (l) l->SetActive(false);
    if (display.lightBackground) display.lightBackground->SetActive(false);
    ShowRaceUI(false);
    if (playerSetUp_)
        if (Object* car = playerCar.Get()) {
            if (auto* input = Controller()) input->raceStartMode = false;
            if (auto* cc = car->GetComponent<CarController>()) {
                cc->driftMode = false;
                if (raceType == RaceType::Drag) cc->dragRace = false;
            }
            if (raceType == RaceType::Drag) {
                if (auto* d = car->GetComponent<Drivetrain>()) d->automatic = !profileManualTransmission;
                if (controls) controls->ToggleManualTransmissionButtons(profileManualTransmission);
            }
        }
    for (RaceRival& r : rivals_)
        if (r.car) Object::Destroy(r.car.Get());
    rivals_.clear();
}
