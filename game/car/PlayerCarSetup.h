#pragma once
#include "game/car/CarSoundAndGauge.h"

// Makes a loaded car the player's driven car, the same way in every driving scene: the input
// controller with the profile's scheme and sensitivity (and the on-screen controls when the
// scene has them), the chase camera round the scene's main camera with the stored view, the
// car's live reflection, its sound and gauge, and the settings panel's driving effects pointed
// at them.
// (--free-camera puts a free orbit camera in place of the chase camera.)
namespace engine {
class Object;
}
class AxisCarController;
class CarCameraController;
class CustomizableControls;
class FreeOrbitCamera;
class Settings;

struct PlayerCarOptions {
    engine::Object* mainCamera = nullptr;       // the scene's main camera; it becomes the rig's child
    CustomizableControls* controls = nullptr;   // the scene's on-screen controls, if any
    Settings* settings = nullptr;               // its city effects now reach this car
    bool liveReflection = true;                 // 64 px cube at the car, one face a frame
};

struct PlayerCar {
    AxisCarController* input = nullptr;
    CarCameraController* camera = nullptr;
    FreeOrbitCamera* freeCamera = nullptr;
    CarSoundAndGauge sound;
};

class PlayerCarSetup {
public:
    // Set from the command line: inspect the scene with a free camera instead of chasing.
    static bool freeCamera;
    // Nothing when `car` has no car controller.
    static PlayerCar SetUp(engine::Object* car, const PlayerCarOptions& options);
};
