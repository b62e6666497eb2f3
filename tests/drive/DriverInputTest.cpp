// The player's driving input from injected touches, tilt and keys: the tilt scheme's screen
// halves, the buttons, the on-screen wheel, the shift buttons, the race start hold, the remote
// path, layout editing, and the eased keyboard steering.
#include "content/scenes/SceneParts.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/platform/Window.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/vehicle/KeyboardCarInput.h"
#include "game/car/AxisCarController.h"
#include "game/car/CustomizableControls.h"
#include "game/car/MobileCarController.h"
#include "game/records/PlayerData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace engine;

namespace {

// Serves both as the frame time and as the default physics step.
constexpr float kFrame = 1 / 50.f;

// A plain copy of the sampled CarInput for the checks. The gear is the one asked for, not the one
// engaged.
struct Pedals {
    float throttle = 0, brake = 0, steer = 0, handbrake = 0;
    bool nitro = false;
    int gear = 0;
};

// No car is simulated: the telemetry is a plain struct that the tests fill in. An injected event
// reaches the controls with the next Frame, and Step then samples the controller as a physics step
// would. Injecting without a Frame in between leaves Step with the old input.
class DriverInput : public ::testing::Test {
protected:
    std::unique_ptr<Runtime> rt;
    CustomizableControls* controls = nullptr;
    AxisCarController* input = nullptr;
    // Sampling never changes this, so the gear stays at 2. A shift shows as 3 or 1 for one step,
    // and the next step gives 2 again.
    CarTelemetry car;

    void SetUp() override {
        Input::Reset();
        Screen::SetSizeForTests(1280, 720);
        PlayerData::data = std::make_unique<PlayerData>();
        rt = std::make_unique<Runtime>();
        // The hook starts a new input frame ahead of each runtime step, which makes the events
        // injected since the last one visible to that step.
        rt->SetFrameStartHook([] { Input::BeginFrame(kFrame); });
        SceneManager::Register("input_test", [](Scene&) {});
        SceneManager::LoadScene("input_test");
        Object::Create("EventSystem")->AddComponent<EventSystem>();
        controls = content::MakeDrivingControls(true);
        input = Object::Create("car")->AddComponent<AxisCarController>();
        input->ConnectControls(controls);
        car.gear = 2;
        car.gearCount = 8;
        Frame();
        controls->SaveDefaults();
    }
    void TearDown() override {
        // The runtime goes first, so its objects are destroyed while the profile data still
        // exists.
        rt.reset();
        PlayerData::data.reset();
        Screen::SetSizeForTests(0, 0);
        Input::Reset();
    }
    void Frame() { rt->Step(kFrame); }
    // The controller and the on-screen controls each hold the scheme, so both are set together.
    // The closing frame lets the newly shown controls take effect before a test reads their
    // places.
    void Scheme(int t) {
        input->controlsType = t;
        controls->ShowSelectedControls(t);
        controls->ToggleManualTransmissionButtons(true);
        Frame();
    }
    // One physics step's inputs.
    Pedals Step(float h = kFrame) {
        CarInput in;
        // Filled in with the current gear, so that a sample without a shift gives that gear back
        // and a shift shows as a difference of one.
        in.targetGear = car.gear;
        input->Sample(car, h, in);
        return {in.throttle, in.brake, in.steer, in.handbrake, in.nitro, in.targetGear};
    }
    // Read after Scheme, when the controls of that scheme are shown.
    static Vec2 Centre(const Ref<RectTransform>& r) { return r->ScreenRect().Center(); }
    void Press(int finger, Vec2 at) {
        Input::InjectTouch(finger, TouchPhase::Began, at);
        Frame();
    }
    void Move(int finger, Vec2 to) {
        Input::InjectTouch(finger, TouchPhase::Moved, to);
        Frame();
    }
    void Lift(int finger, Vec2 at) {
        Input::InjectTouch(finger, TouchPhase::Ended, at);
        Frame();
    }
};

} // namespace

// x = 640 is the exact middle of the 1280 px screen and belongs to the throttle half. A finger on
// the handbrake button must not count for a screen half as well.
TEST_F(DriverInput, TiltSchemeTouchesOutsideTheControlsPressThePedalsByScreenHalf) {
    Scheme(AxisCarController::Tilt);
    struct Case {
        const char* what;
        Vec2 at;
        float throttle, brake, handbrake;
    } cases[] = {
        {"right half", {1000, 400}, 1, 0, 0},
        {"just right of the middle", {640, 400}, 1, 0, 0},
        {"left half", {300, 400}, 0, 1, 0},
        {"handbrake button: handbrake only", Centre(controls->handbrakeRect), 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Press(0, c.at);
        Pedals p = Step();
        EXPECT_EQ(p.throttle, c.throttle);
        EXPECT_EQ(p.brake, c.brake);
        EXPECT_EQ(p.handbrake, c.handbrake);
        Lift(0, c.at);
        Pedals after = Step();
        // The three values do not go below zero, so a sum of 0 means that each of them is 0.
        EXPECT_EQ(after.throttle + after.brake + after.handbrake, 0.f) << "a lifted finger lets go";
    }
    // nitro overrides the screen halves: full throttle, no brake
    Press(0, Centre(controls->nitroRect));
    // Alone, this finger would brake, as the left half case above shows. Here it checks that nitro
    // wins.
    Press(1, {300, 400});
    Pedals p = Step();
    EXPECT_TRUE(p.nitro);
    EXPECT_EQ(p.throttle, 1);
    EXPECT_EQ(p.brake, 0);
}

TEST_F(DriverInput, TiltSteersWithTheSquareOfTheScaledTilt) {
    Scheme(AxisCarController::Tilt);
    // With keys and gamepad off, the tilt is the only thing that can steer.
    input->keyboardAndGamepad = false;
    input->sensitivity = 0.5f;
    struct Case {
        // The figures fit a scale of 2 at this sensitivity: 0.25 becomes 0.5, and its square is
        // 0.25. 0.6 becomes 1.2, whose square of 1.44 is cut to 1. The sign of the tilt is kept
        // through the squaring.
        float tilt, steer;
    } cases[] = {{0.25f, 0.25f}, {-0.25f, -0.25f}, {0.6f, 1}, {-0.9f, -1}, {0, 0}};
    for (const Case& c : cases) {
        Input::InjectAcceleration({c.tilt, -0.7f, -0.7f});
        Frame();
        EXPECT_NEAR(Step().steer, c.steer, 1e-5f) << "tilt " << c.tilt;
    }
}

TEST_F(DriverInput, ButtonSchemePedalsAndTurnButtonsFollowTheFingers) {
    Scheme(AxisCarController::Buttons);
    Press(0, Centre(controls->throttle));
    EXPECT_EQ(Step().throttle, 1);
    Lift(0, Centre(controls->throttle));
    // a finger sliding from the road onto the brake presses it, and off it lets go
    Press(0, {900, 500});
    // The finger is down but on no button, so the brake stays off until the finger slides onto it.
    EXPECT_EQ(Step().brake, 0);
    Move(0, Centre(controls->brake));
    EXPECT_EQ(Step().brake, 1);
    Move(0, {900, 500});
    EXPECT_EQ(Step().brake, 0);
    Lift(0, {900, 500});

    Press(0, Centre(controls->turnLeft));
    EXPECT_EQ(Step().steer, -1);
    // The left finger is still down, so both buttons are held for this check.
    Press(1, Centre(controls->turnRight));
    EXPECT_EQ(Step().steer, 1) << "right wins when both are held";
    Lift(0, Centre(controls->turnLeft));
    Lift(1, Centre(controls->turnRight));
    EXPECT_EQ(Step().steer, 0);
}

TEST_F(DriverInput, TheOnScreenWheelTurnsWithTheFingerAndComesBackWhenLetGo) {
    Scheme(AxisCarController::SteeringWheel);
    input->keyboardAndGamepad = false;
    Vec2 c = Centre(controls->steeringWheel);
    // That is 102.4 px from the centre, against a dead zone of 51.2 px.
    float r = 0.08f * 1280; // beyond the dead zone of 0.04 x screen width
    // a quarter turn clockwise, top to right, in small steps
    Press(0, c + Vec2(0, r));
    ASSERT_TRUE(input->IsWheelBeingHeld());
    for (int i = 1; i <= 9; ++i) {
        // Sine on x and cosine on y start the angle at the top and run clockwise, so the ninth
        // step ends at the right-hand side, at 90 degrees.
        float a = glm::radians(10.f * float(i));
        Move(0, c + r * Vec2(std::sin(a), std::cos(a)));
    }
    EXPECT_NEAR(input->GetAngle(), 90, 1.5f);
    // Full lock is 450 degrees, so a quarter turn steers by 90 / 450 = 0.2.
    EXPECT_NEAR(Step().steer, 90.f / 450.f, 0.005f);
    // near the centre the finger does not turn it
    float held = input->GetAngle();
    // Both points are about 22 px from the centre, inside the dead zone, although the finger
    // crosses a wide angle between them.
    Move(0, c + Vec2(20, -10));
    Move(0, c + Vec2(-20, -10));
    EXPECT_FLOAT_EQ(input->GetAngle(), held);
    // around and around stops at full lock, one and a quarter turns
    for (int i = 0; i < 200; ++i) {
        // The finger goes round to 1990 degrees in all, far past the 450 at which the wheel has to
        // stop.
        float a = glm::radians(10.f * float(i));
        Move(0, c + r * Vec2(std::sin(a), std::cos(a)));
    }
    EXPECT_FLOAT_EQ(input->GetAngle(), 450);
    EXPECT_FLOAT_EQ(Step().steer, 1);
    Lift(0, c + Vec2(0, r));
    EXPECT_FALSE(input->IsWheelBeingHeld());

    // let go at 100 degrees it is back at 0 in about 0.11 s (900 degrees a second)
    input->wheelAngle = 100;
    // Ten steps of 0.01 s at 900 degrees a second take off 90 degrees, from 100 down to 10. Only
    // Step is called here, so the return follows the length of the physics step.
    for (int i = 0; i < 10; ++i) Step(0.01f);
    EXPECT_NEAR(input->GetAngle(), 10, 1e-3f);
    // 0.0105 s takes off 9.45 degrees and leaves 0.55, less than the next step would remove.
    Step(0.0105f);
    EXPECT_NEAR(input->GetAngle(), 0.55f, 1e-3f);
    Step(0.001f); // a step of 0.9 degrees lands on 0 rather than passing it
    EXPECT_EQ(input->GetAngle(), 0);
}

// A press has to be remembered until the next physics step, because the finger may have lifted
// again by then. Each press here is over before Step is called.
TEST_F(DriverInput, ShiftButtonsShiftOncePerStepAndHoldsAndRemoteCarsOverrideTheFingers) {
    Scheme(AxisCarController::Buttons);
    Vec2 up = Centre(controls->shiftUpRect);
    for (int i = 0; i < 2; ++i) {
        Press(0, up);
        Lift(0, up);
    }
    EXPECT_EQ(Step().gear, car.gear + 1) << "two presses before one step shift one gear";
    EXPECT_EQ(Step().gear, car.gear) << "the press is used up";
    Press(0, Centre(controls->shiftDownRect));
    Lift(0, Centre(controls->shiftDownRect));
    EXPECT_EQ(Step().gear, car.gear - 1);

    // at a race start the handbrake stays on whatever is pressed
    input->raceStartMode = true;
    // This finger stays on nitro to the end of the test. The remote and layout checks below need
    // it there to show that it is ignored.
    Press(0, Centre(controls->nitroRect));
    Pedals p = Step();
    EXPECT_EQ(p.handbrake, 1);
    EXPECT_FALSE(p.nitro);
    input->raceStartMode = false;

    // a remote car drives with what arrived over the network
    input->isClientCar = true;
    // Values that no finger or key would give here, so a match shows that they came from the
    // network fields.
    input->throttleInputMP = 0.3f;
    input->steerInputMP = -0.4f;
    input->targetGearMP = 5;
    p = Step();
    EXPECT_FLOAT_EQ(p.throttle, 0.3f);
    EXPECT_FLOAT_EQ(p.steer, -0.4f);
    EXPECT_FALSE(p.nitro) << "the finger on nitro is not the remote driver's";
    EXPECT_EQ(p.gear, 5);
    // Each override is switched off before the next is tried, so that every check rests on one of
    // them alone.
    input->isClientCar = false;

    // while the layout is edited the car takes nothing from the player
    controls->SetChangeable(true);
    // W joins the finger still on nitro, so that both a key and a touch are there to be ignored.
    Input::InjectKey(Key::W, true);
    Frame();
    p = Step();
    EXPECT_EQ(p.throttle, 0);
    EXPECT_FALSE(p.nitro);
}

TEST_F(DriverInput, KeysDriveInEveryScheme) {
    // Runs through the schemes numbered 0 to 2. The keys must work the same whichever on-screen
    // controls are shown.
    for (int scheme = 0; scheme < 3; ++scheme) {
        SCOPED_TRACE(scheme);
        Scheme(scheme);
        Input::InjectKey(Key::W, true);
        Input::InjectKey(Key::Space, true);
        Frame();
        Pedals p = Step();
        EXPECT_EQ(p.throttle, 1);
        EXPECT_EQ(p.handbrake, 1);
        Input::InjectKey(Key::W, false);
        Input::InjectKey(Key::Space, false);
        Input::InjectKey(Key::E, true);
        Frame();
        EXPECT_EQ(Step().gear, car.gear + 1);
        Input::InjectKey(Key::E, false);
        // This frame sees E released. Without it the next round's E would be a key still held
        // rather than a new press.
        Frame();
    }
}

TEST_F(DriverInput, KeyboardSteeringWindsOnAndOffSoATapOnlyNudges) {
    KeyboardCarInput keys;
    CarTelemetry slow = car, fast = car;
    fast.speedKmh = 150;
    // Holds D, lets it go, and returns the steering at the end of each part. No runtime is running
    // the hook in this test's loops, so the lambda calls BeginFrame itself. The wound-on steering
    // lives in the shared `keys`, so each call relies on the one before having ended at 0.
    auto steerAfter = [&](const CarTelemetry& t, float held, float released) {
        CarInput in;
        Input::InjectKey(Key::D, true);
        Input::BeginFrame(kFrame);
        // The small margin keeps rounding in the summed time from adding a step: 0.36 s is meant
        // to be 18 steps, not 19.
        for (float s = 0; s < held - 1e-4f; s += kFrame) keys.Sample(t, kFrame, in);
        float peak = in.steer;
        Input::InjectKey(Key::D, false);
        Input::BeginFrame(kFrame);
        for (float s = 0; s < released - 1e-4f; s += kFrame) keys.Sample(t, kFrame, in);
        return std::pair(peak, in.steer);
    };
    auto [tap, afterTap] = steerAfter(slow, kFrame, 0.2f);
    // If 18 steps make up the 0.36 s to full lock, one step is worth about 0.056, just under this
    // limit.
    EXPECT_LE(tap, 0.06f) << "one step of a key moves the wheel a little";
    EXPECT_GT(tap, 0);
    EXPECT_EQ(afterTap, 0);
    auto [held, released] = steerAfter(slow, 0.36f, 0.2f);
    EXPECT_FLOAT_EQ(held, 1) << "held, it reaches full lock in about a third of a second";
    EXPECT_EQ(released, 0) << "and is back in the middle 0.2 s after letting go";
    auto [fastHeld, fastReleased] = steerAfter(fast, 2, 0.2f);
    // Above fullLockKmh the limit falls in proportion to speed. A value of 50, for example, would
    // allow a third of full lock at 150 km/h.
    EXPECT_NEAR(fastHeld, keys.fullLockKmh / 150, 1e-4f) << "at speed a key asks for less lock";
    EXPECT_EQ(fastReleased, 0);
    // a stick is read as it stands
    Input::InjectGamepadAxis(GamepadAxis::LeftX, 0.5f);
    Input::BeginFrame(kFrame);
    CarInput in;
    // The fast car is used because a key would be held to less lock there. The stick's 0.5 comes
    // through whole and after a single step, so neither the limit nor the winding applies to it.
    keys.Sample(fast, kFrame, in);
    ASSERT_TRUE(Input::GamepadConnected());
    EXPECT_FLOAT_EQ(in.steer, 0.5f);
}

TEST(MobileCarControllerInput, TouchesOnTheButtonPicturesDriveAndDimThem) {
    Input::Reset();
    Screen::SetSizeForTests(800, 450);
    {
        // Lives in an inner block so that the runtime and its objects are gone before the screen
        // size and input are reset below.
        Runtime rt;
        rt.SetFrameStartHook([] { Input::BeginFrame(kFrame); });
        SceneManager::Register("mobile_test", [](Scene&) {});
        SceneManager::LoadScene("mobile_test");
        content::MakeDrivingControls(true); // a canvas to hang the pictures on
        Object* canvas = SceneManager::FindObjectOfType<CustomizableControls>()->GetObject();
        // With anchors and pivot at {0, 0}, `pos` is the picture's lower left corner. The throttle
        // at {700, 20} is 80 px wide and high, so its centre is {740, 60}, where the touch lands.
        auto picture = [&](const char* name, Vec2 pos) {
            Object* o = Object::Create(name, canvas);
            auto* r = o->AddComponent<RectTransform>();
            r->anchorMin = r->anchorMax = r->pivot = {0, 0};
            r->anchoredPosition = pos;
            r->sizeDelta = {80, 80};
            return o->AddComponent<Image>();
        };
        auto* mobile = Object::Create("car")->AddComponent<MobileCarController>();
        mobile->throttleButton.texture = picture("throttle", {700, 20});
        mobile->brakeButton.texture = picture("brake", {600, 20});
        mobile->gearUpButton.texture = picture("up", {20, 300});
        rt.Step(kFrame);
        CarTelemetry car;
        car.gear = 3;
        car.gearCount = 8;
        auto sample = [&] {
            CarInput in;
            in.targetGear = car.gear;
            mobile->Sample(car, kFrame, in);
            return in;
        };
        // This controller steers by the y part with its sign turned, so 0.4 gives -0.4. It is not
        // squared as in the tilt scheme above.
        Input::InjectAcceleration({0, 0.4f, -0.9f});
        Input::InjectTouch(0, TouchPhase::Began, {740, 60});
        Input::InjectTouch(1, TouchPhase::Began, {60, 340});
        rt.Step(kFrame);
        CarInput in = sample();
        EXPECT_EQ(in.throttle, 1);
        EXPECT_EQ(in.brake, 0);
        EXPECT_FLOAT_EQ(in.steer, -0.4f);
        EXPECT_EQ(in.targetGear, 4);
        // A pressed picture drops to an alpha of 0.2, while the untouched brake stays at 0.3.
        EXPECT_FLOAT_EQ(mobile->throttleButton.texture->color.a, 0.2f);
        EXPECT_FLOAT_EQ(mobile->brakeButton.texture->color.a, 0.3f);
        rt.Step(kFrame); // the gear touch is no longer beginning
        // The finger is still on the picture, but only the frame in which it lands shifts, so the
        // gear asked for is the current 3 again.
        EXPECT_EQ(sample().targetGear, 3);
        Input::InjectTouch(0, TouchPhase::Ended, {740, 60});
        rt.Step(kFrame);
        rt.Step(kFrame);
        EXPECT_EQ(sample().throttle, 0);
        EXPECT_FLOAT_EQ(mobile->throttleButton.texture->color.a, 0.3f);
    }
    Screen::SetSizeForTests(0, 0);
    Input::Reset();
}
