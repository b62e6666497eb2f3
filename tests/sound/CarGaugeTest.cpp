// The city gauge: needle angles, red zone and texts for known drivetrain states, both units.
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DefaultControls.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/vehicle/Drivetrain.h"
#include "game/car/CarGauge.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;

namespace {
// One car with a drivetrain and one canvas with a gauge wired to it. The Runtime is the first
// member, so it exists before the constructor body creates objects and is destroyed after the
// other members; the raw pointers own nothing.
struct Gauge {
    Runtime rt;
    Drivetrain* d = nullptr;
    CarGauge* g = nullptr;
    Object *rpm = nullptr, *nitro = nullptr;
    Gauge(float rpmAt0, float rpmAt5000) {
        SceneManager::Register("gauge_test", [](Scene&) {});
        SceneManager::LoadScene("gauge_test");
        d = Object::Create("car")->AddComponent<Drivetrain>();
        Object* canvas = DefaultControls::CreateCanvas("ui")->GetObject();
        rpm = DefaultControls::CreateImage(canvas, "rpm", {4, 60}, Color::White())->GetObject();
        // The needle's own rotation serves as its angle at 0 rpm; only the angle at 5000 is passed
        // to the gauge as a number.
        rpm->SetLocalEulerAngles({0, 0, rpmAt0});
        nitro = DefaultControls::CreateImage(canvas, "nitro", {4, 30}, Color::White())->GetObject();
        // An empty tank points at 170 and a full one at -10, a swing of 180 degrees.
        nitro->SetLocalEulerAngles({0, 0, 170});
        g = canvas->AddComponent<CarGauge>();
        g->drivetrain = d;
        g->rpmArrow = rpm;
        g->nitroArrow = nitro;
        g->rpmArrowAngleAt5000 = rpmAt5000;
        g->nitroArrowAngleWhenFull = -10;
        g->rpmChangeSpeed = 1000; // the needle reaches its target within a frame
        g->gearText = DefaultControls::CreateText(canvas, "gear", "", {40, 40});
        g->speedText = DefaultControls::CreateText(canvas, "speed", "", {40, 40});
        g->unitsText = DefaultControls::CreateText(canvas, "units", "", {40, 40});
        g->redline = DefaultControls::CreateImage(canvas, "red", {60, 60}, Color::White());
        g->availableNitro = DefaultControls::CreateImage(canvas, "fill", {60, 60}, Color::White());
    }
    void Frame() { rt.Step(1.f / 60.f); }
};
} // namespace

TEST(CarGauge, TheRevNeedleAimsAtTheRpmAndTheRedZoneStartsAtTheLimit) {
    Gauge t(0, -180);
    t.d->maxRPM = 7000;
    // The red image's own rotation counts in its fill: the limit's angle of -252 less 45 is -297,
    // and -297 / 360 + 0.5 gives -0.325.
    t.g->redline->GetObject()->SetLocalEulerAngles({0, 0, 45});
    struct Case {
        // The needle turns -180 / 5000 = -0.036 degrees per rpm, so 900 gives -32.4, and 7000 runs
        // on past the 5000 mark to -252. Adding 360 names the same direction.
        float rpm, angle;
    } cases[] = {{2500, -90}, {0, 0}, {900, -32.4f}, {5000, -180 + 360}, {7000, -252 + 360}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.rpm);
        t.d->rpm = k.rpm;
        t.Frame();
        float z = t.rpm->LocalEulerAngles().z;
        // remainder folds the difference into -180 to 180, so a needle read back as 327.6 still
        // equals -32.4.
        float diff = std::remainder(z - k.angle, 360.f);
        EXPECT_NEAR(diff, 0, 0.05f);
    }
    // RpmAngle returns the target itself, with no easing and no wrapping to a full turn.
    EXPECT_NEAR(t.g->RpmAngle(2500), -90, 1e-4f);
    // (0 + (-180 / 5000) * 7000 - 45) / 360 + 0.5
    EXPECT_NEAR(t.g->redline->fillAmount, (-252.f - 45.f) / 360.f + 0.5f, 1e-5f);
}

TEST(CarGauge, TheNeedleEasesTowardTheTargetAtItsChangeSpeed) {
    Gauge t(0, -180);
    t.g->rpmChangeSpeed = 6; // 6 x 1/60 s: a tenth of the way per frame
    // A first frame at 0 rpm settles the needle at 0, so the next frame measures a single easing
    // step.
    t.d->rpm = 0;
    t.Frame();
    t.d->rpm = 2500;
    t.Frame();
    // The target for 2500 rpm is -90, and a tenth of the way there is -9; adding 9 should leave
    // nothing.
    EXPECT_NEAR(std::remainder(t.rpm->LocalEulerAngles().z + 9.f, 360.f), 0, 0.1f);
}

TEST(CarGauge, GearAndSpeedTextsInBothUnits) {
    Gauge t(0, -180);
    // Index 0 is reverse and 1 is neutral, so a forward label is the index less one: gear 4 reads
    // 3.
    t.d->gearRatios = {-3.3f, 0.f, 3.5f, 2.2f, 1.55f};
    struct Case {
        int gear;
        const char* label;
    } gears[] = {{0, "R"}, {1, "N"}, {2, "1"}, {4, "3"}};
    for (const Case& k : gears) {
        t.d->gear = k.gear;
        t.Frame();
        EXPECT_EQ(t.g->gearText->text, k.label);
    }
    // the label changes only with the gear: a text set elsewhere stays until the next change
    t.g->gearText->text = "x";
    t.Frame();
    EXPECT_EQ(t.g->gearText->text, "x");
    t.d->gear = 3;
    t.Frame();
    EXPECT_EQ(t.g->gearText->text, "2");

    // The speed is in metres per second and the text drops the fraction: 0.27 is 0.97 km/h and
    // reads 0, while 44.7 is 99.99 mph and reads 99. The sign is dropped too, so reversing at 27.8
    // reads 100.
    struct Speed {
        float ms;
        bool mph;
        const char* text;
        const char* units;
    } speeds[] = {{27.8f, false, "100", "KMH"}, {27.8f, true, "62", "MPH"}, {-27.8f, false, "100", "KMH"},
                  {0.27f, false, "0", "KMH"},   {44.7f, true, "99", "MPH"}, {44.71f, true, "100", "MPH"}};
    for (const Speed& k : speeds) {
        SCOPED_TRACE(k.text);
        // The same gauge switches units between cases, so both the number and the unit text must
        // follow within one frame.
        t.g->SetUnits(k.mph);
        t.d->speed = k.ms;
        t.Frame();
        EXPECT_EQ(t.g->speedText->text, k.text);
        EXPECT_EQ(t.g->unitsText->text, k.units);
    }
}

TEST(CarGauge, NitroNeedleAndFillFollowTheNitroLeftAndACarWithoutNitroLeavesThem) {
    {
        Gauge t(0, -180);
        t.d->maxNitroDuration = 4;
        t.d->nitroDuration = 1;
        t.Frame();
        // 170 + (-10 - 170) * 1/4 = 125
        EXPECT_NEAR(t.nitro->LocalEulerAngles().z, 125, 0.05f);
        // The fill comes from the needle's angle, not straight from the nitro left: 125 / 360 +
        // 0.5 is 0.847, which leaves 0.153.
        EXPECT_NEAR(t.g->availableNitro->fillAmount, 1 - (125.f / 360.f + 0.5f), 1e-4f);
    }
    // The first gauge's scope has ended, so the two Runtimes never exist together.
    Gauge none(0, -180);
    // With no capacity the share left would be 0 / 0, so the gauge must skip both the needle and
    // the fill.
    none.d->maxNitroDuration = 0;
    none.d->nitroDuration = 0;
    // 0.3 is a marker: a fill worked out from the resting angle of 170 would be about 0.03, so an
    // unchanged 0.3 shows that nothing was written.
    none.g->availableNitro->fillAmount = 0.3f;
    none.Frame();
    EXPECT_NEAR(none.nitro->LocalEulerAngles().z, 170, 0.05f);
    EXPECT_EQ(none.g->availableNitro->fillAmount, 0.3f);
}
