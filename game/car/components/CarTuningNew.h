#pragma once
// Body kit and wheels component. For now only the axle choice that menus and texts share.

class CarTuningNew {
public:
    enum class WheelsSide { All = 0, Rear = 1, Front = 2 };
};
