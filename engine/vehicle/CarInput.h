#pragma once
// What a driver asks of the car in one physics step, and what the car tells its driver.
namespace engine {

struct CarInput {
    float throttle = 0;   // 0..1
    float brake = 0;      // 0..1
    float steer = 0;      // -1 left .. 1 right
    float handbrake = 0;  // 0..1
    float clutch = 0;     // 0..1, 1 = pedal down (disengaged)
    bool nitro = false;
    bool startEngine = false;
    int targetGear = 0;   // index into the drivetrain's gear list (manual gearbox)
};

struct CarTelemetry {
    float speed = 0;      // m/s along the car's forward axis (negative backwards)
    float speedKmh = 0;
    float rpm = 0, minRPM = 0, maxRPM = 0;
    int gear = 0;
    int neutralGear = 1, firstGear = 2, firstReverseGear = 0, gearCount = 0;
    bool automatic = true;
    bool shifting = false;
};

} // namespace engine
