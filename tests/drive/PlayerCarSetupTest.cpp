// The one player-car set-up: the profile's driving settings reach the car, and later changes
// in the settings panel reach it through the panel's city effects.
#include "DriveScene.h"

#include "engine/vehicle/Drivetrain.h"
#include "game/shell/Settings.h"

using namespace engine;

TEST_F(DriveScene, TheProfilesSettingsAndTheirLaterChangesReachThePlayersCar) {
    PlayerData& p = *PlayerData::data;
    p.controls = 2;
    p.sensitivity = 0.3f;
    p.manualTransmission = true;
    p.rotateCamera = false;
    p.cameraView = int(CarCameraController::View::Far);
    auto* settings = Object::Create("Settings")->AddComponent<Settings>();
    settings->inCity = true; // the city's panel
    MakeCar({.settings = settings});
    auto* drivetrain = car->GetComponent<Drivetrain>();
    EXPECT_EQ(driven.input->controlsType, 2);
    EXPECT_FLOAT_EQ(driven.input->sensitivity, 0.3f);
    EXPECT_FALSE(drivetrain->automatic);
    EXPECT_FALSE(Chase().rotateZToHorizon);
    EXPECT_EQ(Chase().CurrentView(), CarCameraController::View::Far);
    EXPECT_EQ(car->GetComponent<CarController>()->inputSource, driven.input);
    EXPECT_FALSE(car->GetComponent<CarController>()->onlyView);

    settings->ChangeControls(1);
    settings->SensitivityChanged(0.7f);
    settings->ManualTransmissionChanged(false);
    settings->RotateCameraChanged(true);
    EXPECT_EQ(driven.input->controlsType, 1);
    EXPECT_FLOAT_EQ(driven.input->sensitivity, 0.7f);
    EXPECT_TRUE(drivetrain->automatic);
    EXPECT_TRUE(Chase().rotateZToHorizon);
    // a drag race keeps its gearbox
    car->GetComponent<CarController>()->dragRace = true;
    settings->ManualTransmissionChanged(true);
    EXPECT_TRUE(drivetrain->automatic);
}
