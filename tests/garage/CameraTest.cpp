// The garage camera's flights, yaw wrapping and zoom limits, in a bare runtime.
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "game/garage/CameraAnimation.h"
#include "game/garage/CameraTouchView.h"
#include "game/garage/CarViewCamera.h"

#include <gtest/gtest.h>

#include <set>

using namespace engine;

namespace {

// The tests share one object that carries a CarViewCamera and a CameraTouchView, joined by hand
// through viewCam, in a Runtime without a scene. A test sets the view's fields or injects touches,
// mouse moves and wheel turns, steps frames, then reads the result from camVP or from the camera's
// own angles. Injected input reaches the components on the next step, so each finger or mouse
// change that must be seen separately needs a step of its own.
class Camera : public ::testing::Test {
protected:
    void SetUp() override {
        Input::Reset();
        rt = std::make_unique<Runtime>();
        rt->SetFrameStartHook([] { Input::BeginFrame(1 / 60.f); });
        Object* o = Object::Create("Main Camera");
        view = o->AddComponent<CarViewCamera>();
        touch = o->AddComponent<CameraTouchView>();
        touch->viewCam = view;
        // With the slow turn off, a yaw that changes in a test comes from a flight or a finger.
        // The wrapping test turns it on again for itself.
        view->rotate = false;
        rt->Step(1 / 60.f);
    }
    void TearDown() override {
        rt.reset();
        Input::Reset();
    }
    // The pivot's angles, yaw in 0..360.
    Vec3 Pivot() const { return view->cam->EulerAngles(); }
    // Ten seconds of frames let the smoothed pivot catch up with the yaw written into camVP.
    // Flights start from the pivot's place, so each timed flight needs this first.
    void FreeViewAt(float yaw) {
        view->camVP.rotation = {15, yaw, 0};
        view->smoothRotate = true;
        rt->StepFrames(600);
    }
    // Seconds of flight until the pivot holds the target yaw.
    float FlightTime(const CamViewParameters& to) {
        view->smoothRotate = false;
        view->AnimateCamera(to);
        // Preset yaws may be negative, while the pivot is compared in the wrapped range.
        float target = CarViewCamera::WrapYaw(to.rotation.y);
        // The eased yaw passes the target once on its way to the overshoot; the flight ends
        // when it stays there.
        int lastOff = 0;
        // The 400 steps cover 4 seconds, twice the longest flight expected. If the last frame off
        // target is 199, the result is 2.00 s; a pivot that never settles gives 4.01 s and fails
        // the caller's check.
        for (int frame = 1; frame <= 400; ++frame) {
            rt->Step(1 / 100.f);
            // DeltaAngle compares across the 0/360 seam, so 359.99 and 0 count as the same
            // direction.
            if (std::fabs(DeltaAngle(Pivot().y, target)) > 0.05f) lastOff = frame;
        }
        return float(lastOff + 1) / 100.f;
    }

    std::unique_ptr<Runtime> rt;
    CarViewCamera* view = nullptr;
    CameraTouchView* touch = nullptr;
};

} // namespace

TEST(CameraPresets, ThirtySixNamedViews) {
    // The set drops repeated names, so 36 counts distinct presets rather than entries.
    std::set<std::string_view> names;
    for (const auto& p : CameraAnimation::All()) names.insert(p.name);
    EXPECT_EQ(names.size(), 36u);
    EXPECT_EQ(CameraAnimation::VinylSide(1), CameraAnimation::vinylsRightSideVP);
    EXPECT_EQ(CameraAnimation::VinylSide(4), CameraAnimation::vinylsBumperRearVP);
}

// Back gives the share of the old view that is still left: 1 at the start, 0 at the target and
// negative while past it. With r = 1 - progress the checked formula is r * r * (2.5 * r - 1.5). At
// 0.5 that is -0.0625, and at 0.7 it is about -0.0675, which is the overshoot.
TEST(CameraPresets, TheEaseStartsAtTheOldViewOvershootsAndEndsAtTheTarget) {
    EXPECT_FLOAT_EQ(CarViewCamera::Back(0, 1.5f), 1);
    EXPECT_FLOAT_EQ(CarViewCamera::Back(1, 1.5f), 0);
    EXPECT_FLOAT_EQ(CarViewCamera::Back(3, 1.5f), 0) << "progress past the end stays at the target";
    EXPECT_LT(CarViewCamera::Back(0.7f, 1.5f), -0.05f) << "the angles overshoot before settling";
    EXPECT_NEAR(CarViewCamera::Back(0.5f, 1.5f), 0.25f * (2.5f * 0.5f - 1.5f), 1e-6f);
}

TEST_F(Camera, AFlightOfMoreThanAHundredDegreesTakesTwiceAsLong) {
    FreeViewAt(15);
    EXPECT_NEAR(Pivot().y, 15, 0.5f);
    EXPECT_NEAR(FlightTime(CameraAnimation::upgradeVP), 2.0f, 0.02f) << "15 to 230 degrees";
    // The last flight left the pivot at its target, so the start yaw has to be set up again before
    // the next one is timed.
    FreeViewAt(15);
    EXPECT_NEAR(FlightTime(CameraAnimation::lightsVP), 2.0f, 0.02f) << "15 to 179";
    FreeViewAt(15);
    CamViewParameters to100 = CameraAnimation::defaultVP;
    to100.rotation.y = 100;
    EXPECT_NEAR(FlightTime(to100), 1.0f, 0.02f) << "15 to 100";
}

TEST_F(Camera, TheSameViewDoesNotRestartTheFlight) {
    view->smoothRotate = false;
    view->AnimateCamera(CameraAnimation::clearanceVP);
    rt->StepFrames(30);
    // No frame runs between this reading and the repeated call, so an equal timer means the flight
    // was left alone. A different view sets it back to 0.
    float timer = view->timer;
    view->AnimateCamera(CameraAnimation::clearanceVP); // its yaw of -90 is kept as 270
    EXPECT_FLOAT_EQ(view->timer, timer);
    view->AnimateCamera(CameraAnimation::defaultVP);
    EXPECT_FLOAT_EQ(view->timer, 0);
}

TEST_F(Camera, PresetYawsAreWrappedAndTheFreeViewTurnsOnFromThere) {
    // The stored yaw is what camVP holds right after the call, before a frame runs. It can be 360
    // itself, which is why the slow turn from there is tried below.
    struct Case {
        const CamViewParameters* to;
        float stored;
    } cases[] = {{&CameraAnimation::clearanceVP, 270}, {&CameraAnimation::vinylsBumperRearVP, 360},
                 {&CameraAnimation::upgradeVP, 230}};
    for (const Case& c : cases) {
        view->AnimateCamera(*c.to);
        EXPECT_FLOAT_EQ(view->camVP.rotation.y, c.stored);
    }
    EXPECT_FLOAT_EQ(CarViewCamera::WrapYaw(365), 5);
    EXPECT_FLOAT_EQ(CarViewCamera::WrapYaw(-725), 355);

    // From 360 the slow turn crosses over to small yaws, not to 370 and beyond.
    view->AnimateCamera(CameraAnimation::vinylsBumperRearVP);
    view->smoothRotate = true;
    view->rotate = true;
    rt->StepFrames(60);
    EXPECT_GT(view->camVP.rotation.y, 0);
    EXPECT_LT(view->camVP.rotation.y, 20);
}

TEST_F(Camera, TwoFingerZoomStopsAtEachRadiusLimit) {
    view->smoothRotate = true;
    // Moves two fingers evenly apart or together around one centre over 30 frames. From 400 to 40
    // the gap shrinks by 12 pixels a frame: 388, 376 and so on down to 40.
    auto pinch = [&](float from, float to) {
        Vec2 c{400, 300};
        Input::InjectTouch(0, TouchPhase::Began, {c.x - 20, c.y}); // the first finger starts the drag
        rt->Step(1 / 60.f);
        Input::InjectTouch(1, TouchPhase::Began, {c.x + from / 2, c.y});
        Input::InjectTouch(0, TouchPhase::Moved, {c.x - from / 2, c.y});
        rt->Step(1 / 60.f);
        for (int i = 1; i <= 30; ++i) {
            float d = from + (to - from) * float(i) / 30.f;
            Input::InjectTouch(0, TouchPhase::Moved, {c.x - d / 2, c.y});
            Input::InjectTouch(1, TouchPhase::Moved, {c.x + d / 2, c.y});
            rt->Step(1 / 60.f);
        }
        Input::InjectTouch(1, TouchPhase::Ended, {c.x + to / 2, c.y});
        Input::InjectTouch(0, TouchPhase::Ended, {c.x - to / 2, c.y});
        rt->Step(1 / 60.f);
    };
    view->camVP.distance = {2.5f, 3.5f, 4.f};
    pinch(400, 40); // fingers together: away
    // The comparison is exact because a radius that would pass its limit is set to the limit
    // itself.
    EXPECT_EQ(view->camVP.distance, touch->maxDistance);
    EXPECT_TRUE(touch->resetDelta);
    pinch(40, 500); // apart: closer
    EXPECT_EQ(view->camVP.distance, touch->minDistance);

    // One small step: each radius moves by its own share of its range.
    view->camVP.distance = {2.5f, 3.5f, 4.f};
    // Zoom returns true once a radius meets its limit. A step of 0.1 is a tenth of each range, so
    // 0.12, 0.25 and 0.13 mean ranges of 1.2, 2.5 and 1.3.
    EXPECT_FALSE(touch->Zoom(0.1f));
    EXPECT_NEAR(view->camVP.distance.x, 2.5f + 0.12f, 1e-5f);
    EXPECT_NEAR(view->camVP.distance.y, 3.5f + 0.25f, 1e-5f);
    EXPECT_NEAR(view->camVP.distance.z, 4.f + 0.13f, 1e-5f);
    // One radius at its limit stops while the others go on.
    EXPECT_TRUE(touch->Zoom(0.3f));
    EXPECT_FLOAT_EQ(view->camVP.distance.z, 4.5f);
    EXPECT_LT(view->camVP.distance.x, 3.f);
}

TEST_F(Camera, TheMouseWheelZoomsWithinTheLimits) {
    view->smoothRotate = true;
    view->camVP.distance = {2.5f, 3.5f, 4.f};
    // Forty notches are more than the range needs, so the surplus ones also show that the limit
    // holds.
    for (int i = 0; i < 40; ++i) {
        Input::InjectScroll(1); // towards the car
        rt->Step(1 / 60.f);
    }
    EXPECT_EQ(view->camVP.distance, touch->minDistance);
    for (int i = 0; i < 40; ++i) {
        Input::InjectScroll(-1);
        rt->Step(1 / 60.f);
    }
    EXPECT_EQ(view->camVP.distance, touch->maxDistance);
}

TEST_F(Camera, AFlickKeepsTurningAndSlowsDown) {
    view->smoothRotate = true;
    Input::InjectMouseButton(0, true, {300, 200});
    rt->Step(1 / 60.f);
    for (int i = 1; i <= 5; ++i) {
        Input::InjectMouseMove({300.f + 30.f * float(i), 200});
        rt->Step(1 / 60.f);
    }
    // The button is released where the last move ended, so the release adds no movement and the
    // speed left over comes from the 30 pixels a frame before it.
    Input::InjectMouseButton(0, false, {450, 200});
    rt->Step(1 / 60.f);
    float speed = touch->scrollY;
    EXPECT_GT(speed, 1.f);
    EXPECT_LE(speed, touch->deltaMax);
    float yaw = view->camVP.rotation.y;
    rt->StepFrames(30);
    EXPECT_GT(view->camVP.rotation.y, yaw) << "it turns on after the finger lifts";
    EXPECT_LT(touch->scrollY, speed) << "and slows down";

    // In a preset flight the fingers do nothing.
    view->smoothRotate = false;
    // Without this the rest of the flick could still be waiting to turn the view, and an unchanged
    // yaw would say less about the new drag.
    touch->scrollY = 0;
    yaw = view->camVP.rotation.y;
    Input::InjectMouseButton(0, true, {300, 200});
    rt->Step(1 / 60.f);
    Input::InjectMouseMove({400, 200});
    rt->Step(1 / 60.f);
    EXPECT_FLOAT_EQ(view->camVP.rotation.y, yaw);
}
