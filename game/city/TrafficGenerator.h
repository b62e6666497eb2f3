#pragma once
// Keeps a fixed pool of traffic cars alive around the players: free cars are placed at spawn
// points out of sight (beyond `distToGenerate`, within `distToDestroy`) and cars that no
// player is near, or that are stranded where no player sees them, are returned to the pool. The scan of the spawn points is spread over frames.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <functional>
#include <vector>

class WayPoint;
class TrafficController;

class TrafficGenerator : public engine::Component {
public:
    std::vector<engine::Ref<TrafficController>> trafficCars;
    std::vector<engine::Ref<WayPoint>> points;
    int highwayPointsStartIndex = 0;
    std::vector<engine::Ref<engine::Object>> playerCars;
    float distToGenerate = 120;
    float distToDestroy = 260;
    std::vector<engine::Ref<WayPoint>> genWayPoints;
    int activeTrafficCars = 0;
    bool running = false;
    bool paused = false;
    // The scene's local player car, asked for until it is there (it loads after the scene).
    std::function<engine::Object*()> localPlayer;
    // Set by the online session: no traffic while this peer hosts or is connected.
    static bool online;

    void Start() override;
    void Update() override;
    void RemapReferences(const engine::CloneMap& map) override;

    void ActivateTraffic(bool on);
    // A car joining the pool after start (the pool fills in the background): free, inactive.
    void AddPoolCar(TrafficController* car);
    // The online session's events.
    void OnGoneOnline() { ActivateTraffic(false); }
    void OnDisconnected() { running = false, paused = false; }

    // Spawn points visited by the running pass (tests watch the scan).
    int PointsVisited() const { return visited_; }

private:
    engine::Sequence Pass();
    void Spawn(int point);
    void Recycle(size_t car);
    bool PlaceClear(const engine::Vec3& at) const;
    bool wasOnline_ = false;
    int visited_ = 0;
};
