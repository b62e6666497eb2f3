// The chase camera on the box car: its views and their changes, the stored view, the failure
// cases (no hood points, a stored view out of range, a request during a change), the wall ray
// and the reverse framing.
#include "DriveScene.h"

#include "engine/core/Math.h"
#include "engine/physics/Physics.h"

using namespace engine;
using View = CarCameraController::View;


TEST_F(DriveScene, FirstPersonViewsKeepTheHorizonLevelOnALevelCar) {
    MakeCar();
    Input::InjectKey(Key::W, true);
    Seconds(3);
    for (View v : {View::Hood, View::Bumper}) {
        SCOPED_TRACE(int(v));
        Chase().ChangeCameraView(v);
        Seconds(1.5f);
        ASSERT_EQ(Chase().CurrentView(), v);
        EXPECT_GT(glm::dot(cam->Up(), Vec3(0, 1, 0)), 0.99f) << Kmh() << " " << cam->EulerAngles().x << " " << cam->EulerAngles().y << " " << cam->EulerAngles().z << " car " << car->EulerAngles().x << " " << car->EulerAngles().z;
        EXPECT_GT(glm::dot(cam->Forward(), car->Forward()), 0.99f) << "looks ahead along the car";
    }
}
