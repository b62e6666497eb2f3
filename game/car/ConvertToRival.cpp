/*
 * Rebuilds a player-style car in place so that the computer can drive it. ConvertToRival reads the
 * tuned figures off the parts on "car_body", copies them into the physics components on the root,
 * swaps the player's controls for an AIController through SeatRivalDriver, and only then lets
 * RemovePlayerCarParts delete the parts it read from. That order matters: the tuned values, the
 * car's name and the list of painted renderers live in those parts and are gone afterwards.
 * Repainting comes last and works from a renderer list gathered before the deletion.
 */
#include "game/car/ConvertToRival.h"

#include "engine/core/Object.h"
#include "engine/render/LensFlare.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/physics/Rigidbody.h"
#include "engine/vehicle/Axles.h"
#include "engine/vehicle/CarController.h"
#include "engine/vehicle/CarDynamics.h"
#include "engine/vehicle/Drivetrain.h"
#include "game/car/AxisCarController.h"
#include "game/car/Car.h"
#include "game/car/RivalTuning.h"
#include "game/car/SoundController.h"
#include "game/car/components/CarDecals.h"
#include "game/car/components/CarPaint.h"
#include "game/car/components/CarSaveNew.h"
#include "game/car/components/CarTuningNew.h"
#include "game/car/components/CarUpgrade.h"
#include "game/city/AIController.h"
#include "game/records/CarParams.h"
#include "game/world/GameLayers.h"
#include "game/world/Helper.h"
#include "game/world/MeshCombineRuntime.h"

using namespace engine;

namespace {

// Removes the T that GetComponent finds, and does nothing when there is none. The removal is
// immediate, so code after the call no longer finds the part and must not use an older pointer to
// it.
template <class T>
void Drop(Object* o) {
    if (T* c = o->GetComponent<T>()) Object::DestroyImmediate(c);
}

// A path the model lacks is skipped, so one list of paths can serve models with different parts.
void Hide(Object* root, const char* path) {
    if (Object* o = root->Find(path)) o->SetActive(false);
}

} // namespace

// Builds the mask with one bit per layer: layer 0 first, then the named ones, so a layer numbered
// 8 would add 1 << 8 = 256. GameLayers::Opponent, the layer ConvertToRival gives a rival, is not
// in the list.
std::uint32_t RivalMask() {
    std::uint32_t m = 1u << 0;
    for (int l : {GameLayers::Trees, GameLayers::Highrises, GameLayers::Apartments, GameLayers::SmallHouses,
                  GameLayers::Road, GameLayers::VeryFar, GameLayers::PlayerCar, GameLayers::Traffic, GameLayers::Race,
                  GameLayers::SmallObjects, GameLayers::MediumObjects})
        m |= 1u << l;
    return m;
}

// Reuses an AIController already on the root, so a second call resets its figures instead of
// adding another driver. A root without a CarController still gets its driver; just the input
// timings are skipped.
AIController* SeatRivalDriver(Object* root, std::int32_t carId) {
    if (auto* c = root->GetComponent<CarController>()) {
        c->speedDependentSteerPressTime = c->speedDependentSteerReleaseTime = 0;
        c->steerAssistance = false;
        c->throttlePressTime = c->throttleReleaseTime = c->brakePressTime = c->brakeReleaseTime = 0.1f;
        c->steerPressTime = c->steerReleaseTime = 0.1f;
    }
    auto* ai = root->GetComponent<AIController>();
    if (!ai) ai = root->AddComponent<AIController>();
    ai->roadWidth = 5;
    ai->maxBrakeInput = ai->maxThrottleInput = 1;
    ai->maxSpeed = 0;
    ai->speedAt90 = 30;
    ai->brakeTime100 = CarParams::GetBrakeTime100ById(carId);
    ai->mask = RivalMask();
    ai->UseModelRayPoints(root);
    return ai;
}

void RemovePlayerCarParts(Object* body) {
    Drop<Car>(body);
    Drop<CarSaveNew>(body);
    Drop<CarUpgrade>(body);
    Drop<CarTuningNew>(body);
    Drop<CarPaint>(body);
    Drop<CarDecals>(body);
}

// Without a "car_body" the car is left untouched. A null rivalMaterial still gives a full
// conversion, but the car keeps the materials it had.
void ConvertToRival(Object* root, const std::shared_ptr<Material>& rivalMaterial) {
    Object* body = root->Find("car_body");
    if (!body) return;
    Car* car = body->GetComponent<Car>();
    auto* upgrade = body->GetComponent<CarUpgrade>();
    auto* tuning = body->GetComponent<CarTuningNew>();
    auto* paint = body->GetComponent<CarPaint>();
    // Without a Car part the id is 0, which also keeps such a car below the id > 7 grip rule
    // further down.
    const int id = car ? CarParams::GetCarIdByName(car->carName) : 0;

    body->SetLocalPosition({0, tuning ? tuning->clearanceTuned : body->LocalPosition().y, 0});
    if (auto* rb = root->GetComponent<Rigidbody>()) {
        // This subtracts from the current mass, so it must happen once per car: 1400 with a
        // massTuned of 100 becomes 1300. Deleting CarUpgrade at the end keeps a repeated call from
        // subtracting again.
        if (upgrade) rb->mass -= upgrade->massTuned;
        rb->isKinematic = false;
    }
    if (auto* axles = root->GetComponent<Axles>(); axles && upgrade) {
        for (Axle* a : {&axles->frontAxle, &axles->rearAxle}) {
            a->suspensionTravel = upgrade->suspensionTravelTuned;
            a->suspensionRate = upgrade->suspensionRateTuned;
            a->bumpRate = upgrade->bumpRateTuned;
            a->reboundRate = upgrade->reboundRateTuned;
            a->fastBumpFactor = upgrade->fastBumpFactorTuned;
            a->fastReboundFactor = upgrade->fastReboundFactorTuned;
            a->antiRollBarRate = upgrade->antiRollBarRateTuned;
            a->brakeFrictionTorque = upgrade->brakesTuned;
            if (id > 7) a->forwardGripFactor = a->sidewaysGripFactor = 1.2f;
        }
        axles->rearAxle.handbrakeFrictionTorque = upgrade->brakesTuned;
        axles->frontAxle.tyreType = TyreType::CompetitionFront;
        axles->rearAxle.tyreType = TyreType::CompetitionRear;
    }
    if (auto* dyn = root->GetComponent<CarDynamics>()) {
        dyn->controller = ControllerType::External;
        dyn->automaticSkidMarks = false;
    }
    if (auto* dt = root->GetComponent<Drivetrain>()) {
        dt->autoReverse = false;
        if (upgrade) {
            dt->differentialLockCoefficient = upgrade->differentialTuned;
            dt->shiftTime = upgrade->shiftTimeTuned;
            // Zero or less leaves the rev limit alone. Otherwise both shift points move by the
            // same amount as the limit: from 7000 to 7500, d is 500 and an upshift at 6800 becomes
            // 7300. The difference has to be taken before maxRPM is overwritten.
            if (upgrade->maxRPMTuned > 0) {
                const float d = upgrade->maxRPMTuned - dt->maxRPM;
                dt->maxRPM = upgrade->maxRPMTuned;
                dt->shiftDownRPM += d;
                dt->shiftUpRPM += d;
            }
        }
    }

    std::vector<Ref<Object>> brakeLights;
    if (auto* c = root->GetComponent<CarController>()) {
        brakeLights = c->brakeLights;
        c->ESP = false;
        c->controlAssistance = false;
        c->TCS = true;
        c->autoFlip = true;
    }
    Drop<AxisCarController>(root);
    SeatRivalDriver(root, id);

    if (auto* s = root->GetComponent<SoundController>()) {
        s->turboAudio = s->turboEffectAudio = nullptr;
        s->skid = s->crashHiSpeed = s->crashLowSpeed = nullptr;
    }
    for (const char* p : {"wfl/brake", "wfr/brake", "wrl/brake", "wrr/brake", "car_body/cagerace"}) Hide(root, p);
    if (paint)
        for (auto& f : paint->lights)
            if (f) f->GetObject()->SetActive(false);
    for (auto& b : brakeLights)
        if (b) b->SetActive(false);
    for (const char* p : {"wfl/wheel", "wfr/wheel", "wrl/wheel", "wrr/wheel"})
        if (Object* w = root->Find(p)) w->AddComponent<MeshCombineRuntime>();

    // the renderers to repaint, taken before the paint part goes
    std::vector<MeshRenderer*> renderers;
    // The paint part's own list wins when it has entries; otherwise the search covers the
    // MeshRenderers under the root, and the material test below picks out the panels.
    if (paint && !paint->renderers.empty()) {
        for (auto& r : paint->renderers)
            if (r) renderers.push_back(r.Get());
    } else {
        renderers = root->GetComponentsInChildren<MeshRenderer>(true);
    }
    // From here on car, upgrade, tuning and paint may point to deleted parts, so nothing below may
    // use them.
    RemovePlayerCarParts(body);
    body->AddComponent<RivalTuning>();
    body->AddComponent<MeshCombineRuntime>();
    Helper::SetLayer(root, GameLayers::Opponent, true);

    // each rival wears its own copy of the rival paint, so its colour is its own
    if (!rivalMaterial) return;
    auto own = std::make_shared<Material>(*rivalMaterial);
    for (MeshRenderer* r : renderers) {
        const auto& mats = r->SharedMaterials();
        bool change = false;
        for (const auto& m : mats)
            if (m && Car::ChangeMaterial(*m)) change = true;
        // One matching material is enough to replace every slot of the renderer. The new list
        // keeps the old slot count, so a mesh with three slots gets the same copy three times.
        if (change) r->SetSharedMaterials(std::vector<std::shared_ptr<Material>>(mats.size(), own));
    }
}
