// Driving the box car with two fingers on the on-screen buttons: the throttle pad takes it to
// town speed, a turn button turns it and letting go straightens it out again.
#include "DriveScene.h"

#include "content/scenes/SceneParts.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/car/CustomizableControls.h"

using namespace engine;

TEST_F(DriveScene, TwoFingersOnTheButtonsDriveAndTurnTheCarUnderControl) {
    PlayerData::data->controls = AxisCarController::Buttons;
    Object::Create("EventSystem")->AddComponent<EventSystem>();
    CustomizableControls* controls = content::MakeDrivingControls(true);
    MakeCar({.controls = controls});
    driven.input->keyboardAndGamepad = false;
    Vec2 throttle = controls->throttle->ScreenRect().Center();
    Vec2 right = controls->turnRight->ScreenRect().Center();
    Input::InjectTouch(0, TouchPhase::Began, throttle);
    DriveTo(Key::None, 50, 15);
    ASSERT_GT(Kmh(), 49.f) << "the throttle pad alone takes the car to 50 km/h";
    float heading = car->EulerAngles().y;
    Input::InjectTouch(1, TouchPhase::Began, right);
    Seconds(1);
    Input::InjectTouch(1, TouchPhase::Ended, right);
    Seconds(1.5f);
    float turned = DeltaAngle(heading, car->EulerAngles().y);
    EXPECT_GT(turned, 15.f) << "a second on the right button turns the car right";
    EXPECT_LT(turned, 120.f);
    auto* body = car->GetComponent<Rigidbody>();
    EXPECT_LT(std::fabs(glm::degrees(body->AngularVelocity().y)), 3.f) << "let go, it runs straight again";
    EXPECT_LT(Angle(body->Velocity(), car->Forward()), 5.f) << "without sliding";
    EXPECT_GT(Kmh(), 40.f);
}
