#pragma once
// A rival's driver: races along a route's way points, never brakes for what is in front of it
// (steers away or backs out), holds at the start line revving and stops after the finish.
#include "game/city/WayDriver.h"

#include <optional>
#include <utility>

class AIController : public WayDriver {
public:
    engine::Ref<engine::Object> rear[2]; // left, right
    bool raceStartMode = false;
    bool raceFinishMode = false;
    // The player's car, and how near it a rival counts as seen: a stranded rival is put back
    // on its way at the point it reached last, once neither spot is that near the player.
    engine::Ref<engine::Object> playerCar;
    float sightDistance = 80;
    int PutBackCount() const { return putBacks_; }

    void RemapReferences(const engine::CloneMap& map) override;

protected:
    engine::Ref<engine::Object>* RearPoints() override { return rear; }
    void ObstacleRules(const engine::CarTelemetry& car, float speed, float& throttle, float& brake,
                       float& steer) override;
    float ReachDistance() const override { return 12; }
    // from where the point counts as reached the car steers for the next one, and keeps the
    // speed it had there until it is round: it has to be down to the corner's speed by then
    float CornerMargin() const override { return ReachDistance(); }
    bool Holding() const override { return raceStartMode || raceFinishMode; }
    bool OffLaneWay() const override { return true; }
    void AfterGears(const engine::CarTelemetry& car, float& throttle, float& brake, float& handbrake) override;
    void WhileStranded() override;
    void Update() override;

private:
    bool SeenAt(const engine::Vec3& at) const;
    int putBacks_ = 0;
    std::optional<std::pair<engine::Vec3, engine::Vec3>> putBack_; // from, toward; done in Update
    engine::Ref<WayPoint> putBackAt_; // the point it was last put back at
};
