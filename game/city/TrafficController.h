#pragma once
// A traffic car's driver: follows its lane's way points, waits behind cars (layers "Player
// Car", "Opponent", "Traffic") and backs out of anything else in its way.
#include "game/city/WayDriver.h"

class TrafficController : public WayDriver {
public:
    engine::Ref<engine::Object> back[2]; // left, right
    // Seconds this car has been waiting behind another car, and that car (the standoff rule).
    float WaitingTime() const { return waiting_; }
    const engine::Object* WaitingFor() const { return waitingFor_.Get(); }

    void RemapReferences(const engine::CloneMap& map) override;

protected:
    engine::Ref<engine::Object>* RearPoints() override { return back; }
    void ObstacleRules(const engine::CarTelemetry& car, float speed, float& throttle, float& brake,
                       float& steer) override;
    float ReachDistance() const override { return roadWidth + 2; }
    // the turn starts where the point counts as reached, and a traffic car stops hard in a
    // short distance: measured to the point itself it enters a corner too fast and runs wide
    float CornerMargin() const override { return ReachDistance(); }
    bool Holding() const override { return waiting_ > 0 && !WaitingForTraffic(); }
    bool Queueing() const override { return waiting_ > 0 && WaitingForTraffic(); }

private:
    // Brake fully behind the car `hit` belongs to; true when this car should back out instead.
    bool Wait(const engine::RaycastHit& hit, float& throttle, float& brake);
    bool InWaitingRing() const;
    bool WaitingForTraffic() const;
    float waiting_ = 0;
    engine::Ref<const engine::Object> waitingFor_;
};
