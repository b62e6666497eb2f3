#pragma once
// A race from a race definition: puts the player's car (and the rivals, when the scene gives
// any) on the grid, runs the 4 s start lights, tracks distance, place, time and drift points
// on the race display, and hands the finish to `onPlayerFinished`.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/city/DriftScore.h"
#include "game/city/RacePath.h"
#include "game/city/RaceRivals.h"
#include "game/city/RaceRules.h"

#include <functional>
#include <memory>
#include <vector>

namespace engine {
class AudioClip;
class AudioSource;
class Object;
class Text;
} // namespace engine
class AxisCarController;
class CustomizableControls;

// The race display; any part may be missing.
struct RaceDisplay {
    engine::Ref<engine::Object> root;
    engine::Ref<engine::Text> position, distance, time, points, timeToEnd;
    engine::Ref<engine::Object> lightBackground;
    engine::Ref<engine::Object> lights[4];
    std::shared_ptr<engine::AudioClip> beep, go; // "Sounds/start_1", "Sounds/start_2" unless given
    engine::Ref<engine::AudioSource> sound;       // plays them
};

// For the online game that comes later: what a networked race would send.
struct RaceNetworkHooks {
    bool online = false;
    std::function<void(float result)> finishEnterOnline;
};

class Race : public engine::Component {
public:
    RaceType raceType = RaceType::Sprint;
    int raceID = 0;
    bool isFinished = false;
    int posOnFinish = 1;
    float result = 0;
    bool canStart = false;
    bool isStarted = false;
    float timeToStart = 4;
    float maxDriftRaceTime = 0;
    float driftPlace1 = 0, driftPlace2 = 0, driftPlace3 = 0;
    float raceLength = 0;
    int rivalsCount = 3;
    float forwardDist = 5, interval = 5;
    bool profileManualTransmission = false; // the gearbox to return to after a drag

    engine::Ref<engine::Object> startPoint;
    engine::Ref<engine::Object> playerCar;
    CustomizableControls* controls = nullptr;
    RaceDisplay display;
    RaceNetworkHooks network;
    std::function<void()> onPlayerFinished;
    // the rival cars for the maps' markers, whenever they are (re)made
    std::function<void(const std::vector<engine::Ref<engine::Object>>&)> onRivalCars;

    // Reads the route and its length from the definition's RaceRoute (call once made).
    void SetUpRoute();
    void LoadRace();
    void RestartRace();
    void ShowRaceUI(bool show);
    // A body entered the finish (or the drift time ran out with the player's car).
    void FinishEnter(engine::Object* root);

    float DistToFinish() const { return distToFinish_; }
    int CurrentPos() const { return curPos_; }
    const DriftScore& Drift() const { return drift_; }
    float Elapsed() const;
    const RacePath& Path() const { return path_; }
    engine::Object* CurWayPoint() const { return curWayPoint_.Get(); }
    int StartLightsOn() const;
    std::vector<engine::Ref<engine::Object>> RivalCars() const;

    void Update() override;
    void OnDestroy() override;

private:
    void PlaceOnStart(engine::Object* car);
    // Drops any rivals and asks RaceRivals::create for `rivalsCount` new ones, or for the
    // rivals of `again` once more.
    void CreateRivals(std::vector<RivalRecipe> again = {});
    void StartRace();
    void TrackProgress();
    void UpdateDisplay();
    void ResetDisplay();
    void SetText(engine::Text* t, const std::string& s);
    void Beep(const std::shared_ptr<engine::AudioClip>& clip);
    AxisCarController* Controller() const;

    RacePath path_;
    engine::Ref<engine::Object> curWayPoint_;
    size_t pointToCheck_ = 0;
    float timer_ = 0, distToFinish_ = 0, greenOffAt_ = -1;
    int curPos_ = 1, prevPos_ = 0, prevDist_ = -1;
    bool lightOn_[3] = {false, false, false};
    bool playerSetUp_ = false;
    DriftScore drift_;
    std::vector<RaceRival> rivals_;
    std::vector<bool> rivalsFinished_;
};
