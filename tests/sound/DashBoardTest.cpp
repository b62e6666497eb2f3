// The dashboard overlay's readings and layout for known car states.
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DefaultControls.h"
#include "engine/ui/Text.h"
#include "engine/vehicle/CarController.h"
#include "engine/vehicle/Drivetrain.h"
#include "game/car/DashBoard.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {
// A car with a drivetrain and controller, and a dashboard to read them. The Runtime comes first,
// so it is built before the objects and destroyed after the other members; the raw pointers own
// nothing.
struct Board {
    Runtime rt;
    Drivetrain* d = nullptr;
    CarController* c = nullptr;
    DashBoard* b = nullptr;
    explicit Board(DashBoard::Unit unit = DashBoard::Unit::Kmh) {
        SceneManager::Register("dash_test", [](Scene&) {});
        SceneManager::LoadScene("dash_test");
        Object* car = Object::Create("car");
        d = car->AddComponent<Drivetrain>();
        d->gearRatios = {-3.3f, 0.f, 3.5f, 2.2f, 1.55f};
        c = car->AddComponent<CarController>();
        // The dashboard is never handed the drivetrain or the controller; it is made a child of
        // the car, after both components have been added there.
        b = Object::Create("dashboard", car)->AddComponent<DashBoard>();
        b->digitalSpeedoUnit = unit;
        // The needle angles are where each dial reads zero. The tachometer adds rpm times its
        // factor over 10, the speedometer adds km/h times its factor.
        b->tachoMeterNeedleAngle = -135;
        b->RPMFactor = 0.5f;
        b->speedoMeterNeedleAngle = -120;
        b->speedoMeterFactor = 1;
    }
};
} // namespace

TEST(DashBoard, NeedlesDigitalSpeedAndGearFollowTheDrivetrain) {
    Board t;
    t.d->rpm = 4000;
    t.d->speed = -25; // reversing reads the same
    t.d->gear = 1;
    // Compute takes the screen size and returns the readings and layout as data, so they can be
    // checked without stepping a frame or drawing.
    DashBoard::Frame f = t.b->Compute(1280, 720);
    // 4000 rpm adds 200 degrees to -135, so the needle stands at 65.
    EXPECT_NEAR(f.tachoAngle, -135 + 4000 * 0.5f / 10, 1e-3f);
    EXPECT_NEAR(f.speedoSpeed, 90, 1e-3f);
    EXPECT_NEAR(f.speedoAngle, 90 - 120, 1e-3f);
    EXPECT_EQ(f.gearText, "H"); // neutral reads H here, N on the city gauge
    t.d->gear = 0;
    EXPECT_EQ(t.b->Compute(1280, 720).gearText, "R");
    t.d->gear = 3;
    EXPECT_EQ(t.b->Compute(1280, 720).gearText, "2");
    // the digital speed rounds halves to even
    struct Case {
        float kmh;
        const char* text;
    } cases[] = {{100.5f, "100"}, {101.5f, "102"}, {99.4f, "99"}, {0.2f, "0"}};
    for (const Case& k : cases) {
        // The drivetrain holds metres per second, so the km/h value is divided by 3.6 here and the
        // board multiplies it back before rounding. A tie goes to the even number: 100.5 reads 100
        // but 101.5 reads 102.
        t.d->speed = k.kmh / 3.6f;
        EXPECT_EQ(t.b->Compute(1280, 720).speedText, k.text) << k.kmh;
    }
}

TEST(DashBoard, MphUnitsAndFactorsBelowTheirFloorsAreRaisedAndKept) {
    Board t(DashBoard::Unit::Mph);
    t.d->speed = 27.8f;
    // Both factors start below their floors. Compute raises them to 0 and 0.5 and writes them back
    // to the fields, which is why the fields are read after the call.
    t.b->RPMFactor = -1;
    t.b->speedoMeterFactor = 0.2f;
    DashBoard::Frame f = t.b->Compute(1280, 720);
    EXPECT_EQ(f.speedText, "62");
    EXPECT_NEAR(f.speedoSpeed, 100.08f, 1e-3f); // the dial stays in km/h
    EXPECT_EQ(t.b->RPMFactor, 0.f);
    EXPECT_EQ(t.b->speedoMeterFactor, 0.5f);
    // With a factor of 0 the needle rests at its zero angle whatever the rpm.
    EXPECT_NEAR(f.tachoAngle, -135, 1e-4f);
}

TEST(DashBoard, PedalBarsLightsAndDockingOnScreen) {
    Board t;
    t.c->throttle = 0.5f, t.c->brake = 1;
    // The clutch bar shows one minus the position: 0.25 fills three quarters of the 80 units,
    // which is 60.
    t.d->clutch.position = 0.25f;
    t.c->ABSTriggered = true;
    t.b->pedalsMonitorPosition = {0, 100};
    // Each bar is 10 wide and 80 high at full travel; half throttle therefore gives 40 and full
    // brake 80.
    t.b->throttleMonitor = t.b->brakeMonitor = t.b->clutchMonitor = {10, 80};
    t.b->dashboardLightsDocking = DashBoard::Docking::Right;
    t.b->dashboardLightsPosition = {10, 200};
    t.b->gearMonitorDocking = DashBoard::Docking::Right;
    t.b->gearMonitorPosition = {60, 10};
    DashBoard::Frame f = t.b->Compute(1280, 720);
    // bars grow up from y = 720 - 100, throttle at the right edge, brake and clutch to its left
    EXPECT_FLOAT_EQ(f.throttleBar.x, 1270);
    EXPECT_FLOAT_EQ(f.throttleBar.h, 40);
    EXPECT_FLOAT_EQ(f.throttleBar.y + f.throttleBar.h, 620);
    // Each further bar moves left by its width of 10 and a gap of 2, so 1270 is followed by 1258
    // and 1246.
    EXPECT_FLOAT_EQ(f.brakeBar.x, 1258);
    EXPECT_FLOAT_EQ(f.brakeBar.h, 80);
    EXPECT_FLOAT_EQ(f.clutchBar.x, 1246);
    EXPECT_FLOAT_EQ(f.clutchBar.h, 60);
    // only the lit light shows; docked right it sits after TCS's width from the mirrored start
    ASSERT_EQ(f.lights.size(), 1u);
    EXPECT_EQ(f.lights[0].first, "ABS");
    // Three lights of 40 reach back from the right edge to 1160; the margin of 10 and one light's
    // width bring ABS to 1190.
    EXPECT_FLOAT_EQ(f.lights[0].second.x, -10 + std::round(1280 - 3 * 40) + 40);
    EXPECT_FLOAT_EQ(f.lights[0].second.y, 720 - 20 - 200);
    // Docked right, the x offset is taken from the right edge: 1280 - 60 - 25 is 1195.
    EXPECT_FLOAT_EQ(f.gear.x, -60 + 1280 - 25);
    EXPECT_FLOAT_EQ(f.gear.y, 720 - 10 - 50);
}

TEST(DashBoard, CockpitNeedlesAndTextsTakeTheReadings) {
    Board t;
    Object* canvas = DefaultControls::CreateCanvas("cockpit")->GetObject();
    Object* needle = Object::Create("tachoNeedle");
    // The tilt of 10 about x must survive, which shows that the board replaces only the needle's z
    // angle.
    needle->SetLocalEulerAngles({10, 0, 0});
    t.b->tachoMeterNeedleOnBoard = needle;
    t.b->digitalSpeedoOnBoard = DefaultControls::CreateText(canvas, "speed", "", {40, 20});
    t.b->digitalGearOnBoard = DefaultControls::CreateText(canvas, "gear", "", {40, 20});
    t.d->rpm = 3000, t.d->speed = 10, t.d->gear = 2;
    // A real step is needed here, since the test checks the scene objects themselves and not a
    // returned frame. At 3000 rpm the needle gains 150 degrees, and 10 m/s reads 36 km/h.
    t.rt.Step(1.f / 60.f);
    EXPECT_NEAR(needle->LocalEulerAngles().z, -135 + 150, 0.05f);
    EXPECT_NEAR(needle->LocalEulerAngles().x, 10, 0.05f);
    EXPECT_EQ(t.b->digitalSpeedoOnBoard->text, "36");
    EXPECT_EQ(t.b->digitalGearOnBoard->text, "1");
}
