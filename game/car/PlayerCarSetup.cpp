/*
 * Turns a loaded car into the driven one by adding or finding its parts and linking them through
 * plain pointers, which are returned in PlayerCar. The order matters: the profile is applied
 * before the on-screen controls read it, and the camera and gauge exist before the settings panel
 * is pointed at them. A car without a CarController gets an empty result and is left untouched.
 */
#include "game/car/PlayerCarSetup.h"

#include "engine/core/Object.h"
#include "engine/core/QualitySettings.h"
#include "engine/render/Camera.h"
#include "engine/vehicle/CarController.h"
#include "engine/vehicle/Drivetrain.h"
#include "game/car/AxisCarController.h"
#include "game/car/CarGauge.h"
#include "game/car/CarSoundAndGauge.h"
#include "game/car/CarCameraController.h"
#include "game/car/CustomizableControls.h"
#include "game/car/FreeOrbitCamera.h"
#include "game/records/PlayerData.h"
#include "game/shell/Settings.h"
#include "game/world/GameLayers.h"
#include "game/world/GroundSurfaces.h"

using namespace engine;

bool PlayerCarSetup::freeCamera = false;

namespace {
// Each callback holds its own Ref and tests it when called, so a part that is absent, such as the
// chase camera in a free camera run, makes the call do nothing. Assigning the callbacks replaces
// those of an earlier car.
void WireSettings(Settings& settings, AxisCarController* input, CarCameraController* camera,
                  CarController* controller, Drivetrain* drivetrain, CarGauge* gauge) {
    Ref<AxisCarController> in = input;
    Ref<CarGauge> units = gauge;
    Ref<CarCameraController> cam = camera;
    Ref<CarController> ctl = controller;
    Ref<Drivetrain> dt = drivetrain;
    Settings::CityEffects& fx = settings.city;
    fx.setCameraRoll = [cam](bool on) {
        if (cam) cam->rotateZToHorizon = on;
    };
    fx.setSpeedInMPH = [units](bool mph) {
        if (units) units->SetUnits(mph);
    };
    fx.setAutomaticGearbox = [dt](bool automatic) {
        if (dt) dt->automatic = automatic;
    };
    fx.setSensitivity = [in](float s) {
        if (in) in->sensitivity = s;
    };
    fx.setControlsType = [in](int t) {
        if (in) in->controlsType = t;
    };
    // Without a controller the answer is false.
    fx.inDragRace = [ctl] { return ctl && ctl->dragRace; };
}
} // namespace

PlayerCar PlayerCarSetup::SetUp(Object* car, const PlayerCarOptions& o) {
    PlayerCar out;
    auto* controller = car ? car->GetComponent<CarController>() : nullptr;
    if (!controller) return out;
    auto* drivetrain = car->GetComponent<Drivetrain>();
    controller->onlyView = false;
    GroundSurfaces::ApplyTo(car);

    auto* input = car->GetComponent<AxisCarController>();
    if (!input) input = car->AddComponent<AxisCarController>();
    controller->inputSource = input;
    out.input = input;
    // Without a profile the components keep the values they already have.
    if (const PlayerData* p = PlayerData::data.get()) {
        input->controlsType = p->controls;
        input->sensitivity = p->sensitivity;
        if (drivetrain) drivetrain->automatic = !p->manualTransmission;
    }
    if (o.controls) {
        input->ConnectControls(o.controls);
        // The controls show the scheme and gearbox mode just taken from the profile, so this has
        // to follow the block above. A car without a drivetrain gets no manual shift buttons.
        o.controls->ShowSelectedControls(input->controlsType);
        o.controls->ToggleManualTransmissionButtons(drivetrain && !drivetrain->automatic);
    }

    // In this branch out.camera stays null, and in the other out.freeCamera does; with no main
    // camera both are null.
    if (o.mainCamera && freeCamera) {
        // from behind and above the car's left; it turns to the pivot at the world's origin
        o.mainCamera->SetPosition(car->Position() + car->Rotation() * Vec3(-5, 3, -7));
        out.freeCamera = o.mainCamera->AddComponent<FreeOrbitCamera>();
    } else if (o.mainCamera) {
        Object* rig = Object::Create("CameraRig");
        auto* chase = rig->AddComponent<CarCameraController>();
        chase->car = car;
        o.mainCamera->SetParent(rig, false);
        if (auto* cam = o.mainCamera->GetComponent<Camera>()) cam->nearClipPlane = 0.1f;
        chase->rotateZToHorizon = PlayerData::data && PlayerData::data->rotateCamera;
        // The cube follows the quality level: the fastest keeps the baked reflections.
        chase->realtimeReflections = o.liveReflection && QualitySettings::Current().reflectionFacesPerFrame > 0;
        chase->oneFacePerFrame = true;
        // Clears the bits of the car's own layer and the wheel layer, so the reflection does not
        // show the car itself. A car on layer 8, for example, clears bit 8, which is 0x100.
        chase->cubemapCullingMask = ~((1u << car->Layer()) | (1u << GameLayers::Wheel));
        chase->maxAngleForChangeTransition = 30;
        out.camera = chase;
    }
    // The driven car is heard and shows its gauge (show cars elsewhere stay silent).
    out.sound = AttachCarSoundAndGauge(*car);
    // Comes last because it needs the gauge made by the line that attaches the sound.
    if (o.settings) WireSettings(*o.settings, input, out.camera, controller, drivetrain, out.sound.gauge);
    return out;
}
