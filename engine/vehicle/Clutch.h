#pragma once
// Between engine and gearbox: locked it passes the engine's torque and ties the engine's speed
// to the wheels; slipping it passes at most its capacity. The automatic clutch slips at
// launch to hold the engine near a launch speed, and opens near idle so the engine never
// stalls and a stopped car does not creep.
namespace engine {

class Clutch {
public:
    // --- running state ---
    float position = 1;   // engagement 0 (open) .. 1 (closed)
    bool locked = false;

    // Torque through a slipping clutch given the engine's and the gearbox input's speeds.
    // `capacity` is the most it can pass; `targetOmega` the speed the automatic clutch holds.
    float SlipTorque(float engineOmega, float inputOmega, float engineTorque, float capacity, float targetOmega,
                     float engineInertia, bool hold) const;
};

} // namespace engine
