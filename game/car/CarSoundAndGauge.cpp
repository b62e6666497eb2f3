/*
 * Fits a car with its sound controller and, where the scene and the car allow it, an on-screen
 * gauge and an optional dashboard. The sound comes first and is filled by a callback that the game
 * registers beforehand; the listener follows, then the displays, which need a Drivetrain. The
 * gauge is built entirely in code, so the angles given to its rings, numbers and needles have to
 * agree with the formulas in CarGauge, which reads the needles' rest angles when it starts.
 */
#include "game/car/CarSoundAndGauge.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/ui/BuiltinSprites.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DefaultControls.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/vehicle/Drivetrain.h"
#include "game/car/Car.h"
#include "game/car/CarGauge.h"
#include "game/car/DashBoard.h"
#include "game/car/SoundController.h"
#include "game/records/PlayerData.h"

#include <algorithm>
#include <cmath>


using namespace engine;

namespace {
CarSoundAssets& Assets() {
    // Built on first use, so the callback can be registered at any point of the program's start.
    static CarSoundAssets assets;
    return assets;
}

RectTransform* Place(Object* o, Vec2 anchoredPosition) {
    auto* rt = o->GetComponent<RectTransform>();
    rt->anchoredPosition = anchoredPosition;
    return rt;
}

// A needle pointing up from its foot, turned to `angle`.
Object* Needle(Object* dial, const std::string& name, Vec2 size, Color color, float angle) {
    Image* n = DefaultControls::CreateImage(dial, name, size, color);
    n->raycastTarget = false;
    // The needle turns about a point 8% up its height, so about 6 units of a 78 unit needle stick
    // out behind the axis.
    n->GetObject()->GetComponent<RectTransform>()->pivot = {0.5f, 0.08f};
    n->GetObject()->SetLocalEulerAngles({0, 0, angle});
    return n->GetObject();
}

Image* Ring(Object* parent, const std::string& name, float size, Color color) {
    Image* r = DefaultControls::CreateImage(parent, name, {size, size}, color);
    r->sprite = BuiltinSprites::Ring(128, 14);
    r->raycastTarget = false;
    return r;
}

// The rev counter (0 to 10 000 rpm over 270 degrees, red from the car's limit) and the
// nitro dial, in the bottom right corner.
CarGauge* BuildGauge(Drivetrain* drivetrain) {
    Canvas* canvas = DefaultControls::CreateCanvas("CarGauge", 5);
    Object* root = canvas->GetObject();
    auto* gauge = root->AddComponent<CarGauge>();
    // CarGauge computes the red zone in its Start, and only if the drivetrain is already set by
    // then.
    gauge->drivetrain = drivetrain;

    RectTransform* dialRect = DefaultControls::CreateRect(root, "tacho", {170, 170});
    dialRect->anchorMin = dialRect->anchorMax = {1, 0};
    dialRect->anchoredPosition = {-105, 105};
    Object* dial = dialRect->GetObject();
    Image* face = DefaultControls::CreateImage(dial, "face", {170, 170}, Color(0.05f, 0.06f, 0.08f, 0.75f));
    face->sprite = BuiltinSprites::Circle(128);
    face->raycastTarget = false;
    // The scale: 270 degrees from 135 (0 rpm) clockwise to -135 (10 000 rpm), numbered in thousands.
    Image* scale = Ring(dial, "scale", 160, Color(0.85f, 0.88f, 0.92f, 0.9f));
    scale->type = Image::Type::Filled;
    scale->fillMethod = Image::FillMethod::Radial360;
    scale->fillOrigin = int(Image::Origin360::Bottom);
    scale->fillClockwise = false;
    scale->fillAmount = 0.75f;
    // Unturned, the fill would start straight down at 180 degrees. Turned by 45 it starts at 225,
    // which is -135, and three quarters of a circle anticlockwise end at 135.
    scale->GetObject()->SetLocalEulerAngles({0, 0, 45});
    for (int k = 0; k <= 10; ++k) {
        // Angles count anticlockwise from straight up, hence the minus before the sine. Number 0
        // at 135 degrees lands lower left at about (-37, -37), 5 at the top at (0, 52) and 10
        // lower right at (37, -37).
        float a = glm::radians(135.f - 27.f * float(k));
        Text* n = DefaultControls::CreateText(dial, "tick", std::to_string(k), {24, 16}, 11);
        Place(n->GetObject(), {-std::sin(a) * 52.f, std::cos(a) * 52.f});
    }
    // The red zone fills anticlockwise from the end of the scale back to the limit.
    Image* red = Ring(dial, "redline", 160, Color(0.9f, 0.12f, 0.1f, 1));
    red->type = Image::Type::Filled;
    red->fillMethod = Image::FillMethod::Radial360;
    red->fillOrigin = int(Image::Origin360::Bottom);
    red->fillClockwise = false;
    // This must match the scale's turn, because CarGauge subtracts it when it works out how much
    // to fill. The amount is left to CarGauge, as it depends on the car's limit.
    red->GetObject()->SetLocalEulerAngles({0, 0, 45});
    gauge->redline = red;
    gauge->rpmArrowAngleAt5000 = 0; // 135 at rest, so 10 000 rpm sits at -135
    // The angle given here becomes the gauge's 0 rpm. Together with 0 degrees at 5000 it makes 27
    // degrees per 1000 rpm, the same step as the numbers: 3000 rpm gives 135 - 81 = 54, where the
    // 3 stands.
    gauge->rpmArrow = Needle(dial, "rpmArrow", {5, 78}, Color(1, 0.45f, 0.1f, 1), 135);
    gauge->gearText = DefaultControls::CreateText(dial, "gear", "N", {60, 40}, 30);
    Place(gauge->gearText->GetObject(), {0, 22});
    gauge->speedText = DefaultControls::CreateText(dial, "speed", "0", {90, 34}, 26);
    Place(gauge->speedText->GetObject(), {0, -30});
    gauge->unitsText = DefaultControls::CreateText(dial, "units", "KMH", {60, 20}, 13);
    Place(gauge->unitsText->GetObject(), {0, -55});

    RectTransform* nitroRect = DefaultControls::CreateRect(root, "nitro", {80, 80});
    nitroRect->anchorMin = nitroRect->anchorMax = {1, 0};
    nitroRect->anchoredPosition = {-235, 55};
    Object* nitro = nitroRect->GetObject();
    Image* nitroFace = DefaultControls::CreateImage(nitro, "face", {80, 80}, Color(0.05f, 0.06f, 0.08f, 0.75f));
    nitroFace->sprite = BuiltinSprites::Circle(96);
    nitroFace->raycastTarget = false;
    // Empty points down, full points up through the left: the fill follows the needle.
    Image* fill = Ring(nitro, "availableNitro", 74, Color(0.2f, 0.6f, 1, 1));
    fill->type = Image::Type::Filled;
    fill->fillMethod = Image::FillMethod::Radial360;
    fill->fillOrigin = int(Image::Origin360::Bottom);
    fill->fillClockwise = true;
    fill->fillAmount = 0;
    gauge->availableNitro = fill;
    // With the needle resting at 180, half a tank gives 90 degrees and a fill of 1 - (90 / 360 +
    // 0.5) = 0.25; a full one gives 0 degrees and half the ring.
    gauge->nitroArrowAngleWhenFull = 0;
    gauge->nitroArrow = Needle(nitro, "nitroArrow", {4, 34}, Color(0.9f, 0.95f, 1, 1), 180);
    Text* label = DefaultControls::CreateText(nitro, "label", "N2O", {50, 16}, 11);
    Place(label->GetObject(), {12, -16});

    // Without player data the gauge shows km/h. The flag is kept, and CarGauge's Start applies it
    // again.
    gauge->SetUnits(PlayerData::data && PlayerData::data->speedInMPH);
    return gauge;
}
// The overlay along the bottom left, clear of the gauge: rev counter, speedometer, lights
// above them, gear and speed boxes beside them, pedal bars at the right edge.
DashBoard* AddDashBoard(Object& carRoot, const Drivetrain& drivetrain) {
    auto* board = Object::Create("dashboard", &carRoot)->AddComponent<DashBoard>();
    // The floor of 1000 keeps a limit of zero from dividing by zero and holds the factor to 2.5 at
    // most.
    board->RPMFactor = 2500.f / std::max(drivetrain.maxRPM, 1000.f); // the limit at 250 degrees
    board->speedoMeterDocking = DashBoard::Docking::Left;
    board->speedoMeterPosition = {220, 10};
    board->gearMonitorDocking = board->digitalSpeedoDocking = DashBoard::Docking::Left;
    board->gearMonitorPosition = {430, 10};
    board->digitalSpeedoPosition = {490, 10};
    board->pedalsMonitorPosition = {0, 330};
    board->digitalSpeedoUnit = PlayerData::data && PlayerData::data->speedInMPH ? DashBoard::Unit::Mph : DashBoard::Unit::Kmh;
    return board;
}
} // namespace

// Register this before cars are attached: a controller that was created without it is not filled
// later.
void SetCarSoundAssets(CarSoundAssets assets) { Assets() = std::move(assets); }

// Meant to run once per car: a SoundController already present is reused, but each call that
// reaches BuildGauge makes another canvas. An empty name is looked up from a Car under the root
// and stays empty if there is none.
CarSoundAndGauge AttachCarSoundAndGauge(Object& carRoot, std::string carName) {
    CarSoundAndGauge out;
    if (carName.empty())
        if (Car* car = carRoot.GetComponentInChildren<Car>()) carName = car->carName;
    auto* drivetrain = carRoot.GetComponent<Drivetrain>();
    out.sound = carRoot.GetComponent<SoundController>();
    if (!out.sound) {
        out.sound = carRoot.AddComponent<SoundController>();
        // Only a controller created here is filled, so one that came with the car keeps its own
        // setup. Without a drivetrain the callback gets a limit of 0.
        if (Assets()) Assets()(*out.sound, carName, drivetrain ? drivetrain->maxRPM : 0.f);
        if (Object* marker = carRoot.Find("engine")) out.sound->enginePosition = marker;
    }
    // The car is heard from the camera; a scene without a listener would hear it from the origin.
    if (!AudioListener::Current())
        if (Camera* cam = Camera::Main()) cam->GetObject()->AddComponent<AudioListener>();
    // From here on the drivetrain is dereferenced. A car that stops here still has its sound, and
    // the listener has been dealt with.
    if (!SoundController::SoundsIn(SceneManager::ActiveSceneName()) || !drivetrain) return out;
    out.gauge = BuildGauge(drivetrain);
    // A board already under the car is left alone and is not reported in the result.
    if (DashBoard::shownOnDrivenCars && !carRoot.GetComponentInChildren<DashBoard>()) out.dashboard = AddDashBoard(carRoot, *drivetrain);
    return out;
}

CarSoundAndGauge AttachCarSoundAndGauge(Car& car) {
    car.FindParts();
    // A Car may sit below the object that holds the Drivetrain and SoundController; without a root
    // of its own, its own object is searched for them.
    Object* root = car.rootObject ? car.rootObject : car.GetObject();
    return AttachCarSoundAndGauge(*root, car.carName);
}
