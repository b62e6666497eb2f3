#pragma once
// Touch control of the garage camera in the free view: one finger swings it around the car
// with inertia, two fingers zoom between minDistance and maxDistance per orbit radius. On a
// desktop the mouse is the finger and the wheel zooms.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Math.h"

class CarViewCamera;

class CameraTouchView : public engine::Component {
public:
    engine::Ref<CarViewCamera> viewCam;
    bool canRotate = true;
    float deltaMax = 5;            // the fastest turn, degrees per frame
    bool lookArround = false;      // a one-finger drag that began off the interface
    float scrollX = 0, scrollY = 0;
    float deltaStart = 0;
    float delta = 0;
    bool resetDelta = false;
    engine::Vec3 newDistance{0.f};
    engine::Vec3 minDistance{1.8f, 2.5f, 3.2f};
    engine::Vec3 maxDistance{3, 5, 4.5f};
    engine::Vec2 lastPos{0.f};
    // Share of the zoom range one notch of the mouse wheel covers.
    float wheelStep = 0.1f;

    // Moves the camera's target radii by `d` shares of the zoom range (positive: away),
    // each radius kept within its limits; true when one of them hit a limit.
    bool Zoom(float d);

    void Update() override;

private:
    void OneFinger();
    void TwoFingers();
};
