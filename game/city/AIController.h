#pragma once
// A rival's driver: races along a route's way points, never brakes for what is in front of it
// (steers away or backs out), holds at the start line revving and stops after the finish.
#include "game/city/WayDriver.h"

class AIController : public WayDriver {
public:
    engine::Ref<engine::Object> rear[2]; // left, right
    bool raceStartMode = false;
    bool raceFinishMode = false;

    void RemapReferences(const engine::CloneMap& map) override;

protected:
    engine::Ref<engine::Object>* RearPoints() override { return rear; }
    void ObstacleRules(const engine::CarTelemetry& car, float speed, float& throttle, float& brake,
                       float& steer) override;
    float ReachDistance() const override { return 12; }
    bool Holding() const override { return raceStartMode || raceFinishMode; }
    void AfterGears(const engine::CarTelemetry& car, float& throttle, float& brake, float& handbrake) override;
};
