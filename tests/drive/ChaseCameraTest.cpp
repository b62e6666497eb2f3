// The chase camera on the box car: its views and their changes, the stored view, the failure
// cases (no hood points, a stored view out of range, a request during a change), the wall ray,
// the reverse framing, the look-around and the idle framing.
#include "DriveScene.h"

#include "engine/core/Math.h"
#include "engine/render/Camera.h"
#include "engine/vehicle/Drivetrain.h"

using namespace engine;
using View = CarCameraController::View;

// W stays down for the whole test, so both views are checked on a car that is speeding up. That is
// when a camera that trails with speed would slide back.
TEST_F(DriveScene, FirstPersonViewsKeepTheHorizonLevelOnALevelCar) {
    MakeCar();
    Input::InjectKey(Key::W, true);
    Seconds(3);
    for (View v : {View::Hood, View::Bumper}) {
        SCOPED_TRACE(int(v));
        Chase().ChangeCameraView(v);
        // Outlasts the one-second flight. A request made during a change is dropped, so without
        // this wait the loop's second view would never be asked for.
        Seconds(1.5f);
        ASSERT_EQ(Chase().CurrentView(), v);
        // For unit vectors a dot product of 0.99 allows a tilt of about 8 degrees.
        EXPECT_GT(glm::dot(cam->Up(), Vec3(0, 1, 0)), 0.99f);
        EXPECT_GT(glm::dot(cam->Forward(), car->Forward()), 0.99f) << "looks ahead along the car";
        if (v == View::Hood)
            EXPECT_GE(cam->LocalPosition().z, -Chase().defaultDistance - 1e-4f)
                << "speeding up does not push the hood camera back behind the windscreen";
    }
}

TEST_F(DriveScene, WithoutHoodPointsTheFirstPersonViewsUseTheFixedPlaces) {
    MakeCar();
    // The test rests on the box car having no points of its own. With them the fixed places below
    // would not be used.
    ASSERT_EQ(car->Find("CameraPositions/Hood"), nullptr);
    Chase().SetCamera(View::Hood);
    EXPECT_EQ(Chase().defaultLookAtPosition, Vec3(0, 0.7f, 1.4f));
    Chase().SetCamera(View::Bumper);
    EXPECT_EQ(Chase().defaultLookAtPosition, Vec3(0, 0.4f, 1.9f));
}

// MakeCar creates and sets up the car in one go, so the same steps are written out here to hang
// the points on the car before SetUp runs. Their places differ from the fixed ones, so a match
// shows that they were read.
TEST_F(DriveScene, TheCarsOwnHoodAndBumperPointsPlaceTheFirstPersonViews) {
    car = ReferenceCar::Create({});
    Object* points = Object::Create("CameraPositions", car);
    Object::Create("Hood", points)->SetLocalPosition({0, 1.1f, 0.2f});
    Object::Create("Bumper", points)->SetLocalPosition({0, 0.5f, 2.2f});
    cam = Object::Create("Main Camera");
    cam->AddComponent<Camera>();
    driven = PlayerCarSetup::SetUp(car, {.mainCamera = cam, .liveReflection = false});
    Frames(2);
    Chase().SetCamera(View::Hood);
    EXPECT_EQ(Chase().defaultLookAtPosition, Vec3(0, 1.1f, 0.2f));
    Chase().SetCamera(View::Bumper);
    EXPECT_EQ(Chase().defaultLookAtPosition, Vec3(0, 0.5f, 2.2f));
}

// -1 and 5 lie just outside the range 0 to 4 and 70 far outside; these fall back to Action. 2 and
// 4 are valid and must be shown as stored.
TEST_F(DriveScene, AStoredViewOutsideTheFiveIsIgnored) {
    struct Case {
        int stored;
        View shown;
    } cases[] = {{-1, View::Action}, {5, View::Action}, {70, View::Action}, {2, View::Far}, {4, View::Bumper}};
    MakeCar();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // Each case gets a fresh rig, and the stored number has to be in place before that rig
        // runs its first frame.
        PlayerData::data->cameraView = c.stored;
        auto* chase = Object::Create("rig")->AddComponent<CarCameraController>();
        chase->car = car;
        Frames(1);
        EXPECT_EQ(chase->CurrentView(), c.shown);
        Object::Destroy(chase->GetObject());
    }
}

// The list ends at Action, so the key press after the loop also checks the wrap from the last view
// back to Close.
TEST_F(DriveScene, TheViewButtonCyclesTheFiveViewsAndEachFinishedChangeIsStored) {
    MakeCar();
    // Layer() is an index while cullingMask holds one bit per layer: layer 3, for example, would
    // be the bit 8.
    std::uint32_t carBit = 1u << car->Layer();
    const View order[] = {View::Close, View::Far, View::Hood, View::Bumper, View::Action};
    for (View next : order) {
        SCOPED_TRACE(int(next));
        Chase().OnChangeCameraViewClicked();
        // 60 frames, a little more than the flight takes. The view is stored when the change
        // finishes, so checking sooner would find the old number.
        Seconds(1.2f);
        EXPECT_EQ(Chase().CurrentView(), next);
        EXPECT_FALSE(Chase().ChangingView());
        EXPECT_EQ(PlayerData::data->cameraView, int(next));
        EXPECT_EQ((cam->GetComponent<Camera>()->cullingMask & carBit) != 0, next != View::Bumper)
            << "the car is drawn in every view but the bumper";
    }
    // the C key does what the button does
    Input::InjectKey(Key::C, true);
    Frames(1);
    Input::InjectKey(Key::C, false);
    Seconds(1.2f);
    EXPECT_EQ(Chase().CurrentView(), View::Close);
}

// Both ways of asking are tried in mid-flight, by view and by button. Had either been queued
// instead of dropped, the camera would have left the hood by the end of the wait.
TEST_F(DriveScene, ARequestDuringAChangeOrForTheShownViewDoesNothing) {
    MakeCar();
    Chase().ChangeCameraView(View::Hood);
    // Three frames are 0.06 s, well inside the flight.
    Frames(3);
    ASSERT_TRUE(Chase().ChangingView()) << "the flight to the hood takes a second";
    Chase().ChangeCameraView(View::Close);
    Chase().OnChangeCameraViewClicked();
    Seconds(1.5f);
    EXPECT_EQ(Chase().CurrentView(), View::Hood);
    EXPECT_EQ(PlayerData::data->cameraView, int(View::Hood));
    // No view has the number 99, so storing a view would overwrite it visibly.
    PlayerData::data->cameraView = 99;
    Chase().ChangeCameraView(View::Hood);
    Seconds(0.2f);
    EXPECT_EQ(PlayerData::data->cameraView, 99) << "asking for the shown view starts no change";
}

TEST_F(DriveScene, TheHoodFlightArcsOverTheCarUnlessTheCarIsTilted) {
    MakeCar();
    Vec3 start = CameraPosition();
    Chase().ChangeCameraView(View::Hood);
    float highest = 0;
    // The height is sampled on each of 60 frames (1.2 s) because the peak comes in mid-flight and
    // is gone once the camera has landed.
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        highest = std::max(highest, CameraPosition().y);
    }
    EXPECT_EQ(Chase().CurrentView(), View::Hood);
    // the path's middle control point lies 3 m above the car's origin
    EXPECT_GT(highest, 1.6f);
    EXPECT_GT(highest, start.y + 0.3f) << "it rises above where it starts";
    EXPECT_GT(highest, CameraPosition().y + 0.8f) << "and drops onto the hood";
    // tilted past the allowed angle the change cuts at once
    Chase().maxAngleForChangeTransition = 0;
    // A roll of 5 degrees is over the limit of 0 set above.
    car->SetEulerAngles({0, 0, 5});
    Chase().ChangeCameraView(View::Far);
    // Two frames are 0.04 s, far too short for a flight, so a finished change here can only be a
    // cut. The distance must also be at its new value already, not easing towards it.
    Frames(2);
    EXPECT_FALSE(Chase().ChangingView());
    EXPECT_EQ(Chase().CurrentView(), View::Far);
    EXPECT_FLOAT_EQ(Chase().CurrentDistance(), 5.5f);
}

TEST_F(DriveScene, TheWallRayKeepsTheCameraInFrontOfAWallBehindTheCar) {
    MakeCar();
    Chase().idleModeTimeout = 1000; // the standing car keeps the normal framing
    Seconds(1);
    Vec3 open = CameraPosition();
    ASSERT_LT(open.z, -3.5f) << "with nothing behind, the camera sits its distance back";
    // a wall 2.5 m behind the car's origin, across the camera's line
    Object* wall = Object::Create("wall");
    // The box is 0.5 m thick, so a centre at -2.75 puts its near face at -2.5, the limit checked
    // below. The free camera sits beyond -3.5, so the wall cuts its line to the car.
    wall->SetPosition({0, 1, -2.5f - 0.25f});
    wall->AddComponent<BoxCollider>()->size = {10, 4, 0.5f};
    // Checked on every frame for 2 s, from the first one with the wall in place, so easing forward
    // through the wall would fail too.
    for (int i = 0; i < 100; ++i) {
        Frames(1);
        ASSERT_GT(CameraPosition().z, -2.5f) << "frame " << i << ": the camera stays in front of the wall";
    }
    EXPECT_GT(CameraPosition().y, open.y) << "and rises to look over the car instead";
    Object::Destroy(wall);
    Seconds(3);
    EXPECT_NEAR(Chase().CurrentDistance(), Chase().defaultDistance, 0.05f) << "the wall gone, it eases back";
}

TEST_F(DriveScene, ReversingSwingsTheThirdPersonCameraToFaceTheCarsFront) {
    MakeCar();
    auto* drivetrain = car->GetComponent<Drivetrain>();
    Input::InjectKey(Key::S, true); // held at a standstill, the automatic gearbox reverses
    for (int i = 0; i < 400; ++i) {
        Frames(1);
        Vec3 local = car->InverseTransformPoint(CameraPosition());
        // Measured in the car's own space, since the car moves and may turn. A camera at (0, 1,
        // -2) counts as inside, one at (0, 1, -3) does not.
        bool inside = std::fabs(local.x) < 0.9f && local.y < 1.5f && std::fabs(local.z) < 2.2f;
        ASSERT_FALSE(inside) << "frame " << i << ": the camera is never inside the car";
    }
    ASSERT_EQ(drivetrain->gear, drivetrain->FirstReverseGear());
    ASSERT_GT(std::fabs(Kmh()), 5.f) << "the car reverses at " << Kmh();
    // DeltaAngle takes the short way round, so a yaw of -175 counts as 5 degrees from 180, not
    // 355.
    EXPECT_NEAR(DeltaAngle(Chase().UserRotation().y, 180), 0, 15);
    EXPECT_GT(glm::dot(car->InverseTransformPoint(CameraPosition()), Vec3(0, 0, 1)), 2.f)
        << "the camera is ahead of the car, looking back at it";
    // in the hood view the camera keeps looking forward
    Chase().ChangeCameraView(View::Bumper);
    // S is still held, so the car goes on reversing while the bumper view is checked.
    Seconds(1);
    EXPECT_GT(glm::dot(cam->Forward(), car->Forward()), 0.95f);
}

TEST_F(DriveScene, AOneFingerDragLooksAroundAndTwoFingersDoNot) {
    MakeCar();
    Seconds(0.5f);
    Vec3 before = Chase().UserRotation();
    Input::InjectTouch(0, TouchPhase::Began, {600, 300});
    Frames(1);
    // The finger travels 300 px across and 200 px in height in 20 steps, which tests both the turn
    // and the limits of 0 and 50 on the pitch.
    for (int i = 1; i <= 20; ++i) {
        Input::InjectTouch(0, TouchPhase::Moved, {600.f + 15.f * float(i), 300.f + 10.f * float(i)});
        Frames(1);
    }
    Vec3 dragged = Chase().UserRotation();
    EXPECT_GT(DeltaAngle(before.y, dragged.y), 20) << "a drag to the right turns the view";
    EXPECT_GE(dragged.x, 0);
    EXPECT_LE(dragged.x, 50);
    Input::InjectTouch(0, TouchPhase::Ended, {900, 500});
    // Without the wait, what is left of the swing would be added to the two-finger result below.
    Seconds(3); // the drag's swing dies away
    Vec3 settled = Chase().UserRotation();
    Input::InjectTouch(0, TouchPhase::Began, {600, 300});
    // Both fingers land before the next frame, so no frame sees a single finger that could start a
    // look-around.
    Input::InjectTouch(1, TouchPhase::Began, {800, 300});
    Frames(1);
    for (int i = 1; i <= 20; ++i) {
        Input::InjectTouch(0, TouchPhase::Moved, {600.f + 15.f * float(i), 300});
        Input::InjectTouch(1, TouchPhase::Moved, {800.f + 15.f * float(i), 300});
        Frames(1);
    }
    EXPECT_NEAR(DeltaAngle(settled.y, Chase().UserRotation().y), 0, 0.5f);
}

TEST_F(DriveScene, StandingStillSettlesIntoTheIdleFramingAndDrivingOffEndsIt) {
    MakeCar();
    // The two checks bracket the timeout: not yet idle after about 4.5 s at rest, idle a second
    // later.
    Seconds(4.5f);
    EXPECT_FALSE(Chase().IdleMode());
    Seconds(1);
    EXPECT_TRUE(Chase().IdleMode());
    EXPECT_NEAR(DeltaAngle(Chase().UserRotation().y, Chase().idleModeRotation.y), 0, 1e-3f);
    DriveTo(Key::W, 15);
    Frames(1);
    EXPECT_FALSE(Chase().IdleMode());
}
