#pragma once
// --autoplay: a session that plays itself through the real screens, for demos and end-to-end
// checks. It taps what a player would (through a PlayRunner's window events): buys the first
// car the dealer shows that the money covers and the level opens, goes from the garage to the
// city, opens the map, takes the first race offer shown and starts it; the rivals' driver then
// drives the player's car through the race. Each finished race prints one line, then the results'
// "next" closes it and the next offer is taken, until the asked number of races is done. A car
// stuck for long is raced again through the pause menu's restart.
#include "app/RaceAutopilot.h"
#include "engine/core/Ref.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>

class CityMain;
class Race;

namespace app {

class PlayRunner;

class Autoplay {
public:
    // `runner` must not quit at the end of its lines; the session queues them as it goes.
    Autoplay(int races, PlayRunner& runner, std::FILE* out = stdout);

    // Before the runner's own BeforeEvents, every frame.
    void BeforeEvents();
    // Whether this frame is worth drawing: every frame on the screens that are tapped (taps find
    // their controls on the last drawn frame), a few a second while the computer drives.
    bool DrawFrame();

    // The printed line of a finished race: "race Sprint 3: place 2, time 02:05.500, prize 1234,
    // level 2", or "points 4321" in place of the time for a drift.
    static std::string ResultLine(const Race& race, int prize, int level);
    // Game seconds a race may take before the session gives up on it.
    static float RaceTimeLimit(const Race& race);

    static constexpr std::chrono::milliseconds kRaceDrawInterval{1000};

private:
    enum class Stage { Boot, Dealer, Garage, City, Map, Starting, Racing, Restarting, Results, Done };
    void Play(std::string_view lines);
    void Enter(Stage s);
    void Dealer();
    void ChooseOffer();
    void BeginRacing();
    void Racing(CityMain& city);
    float StageWallSeconds() const;

    int races_, finished_ = 0;
    PlayRunner& runner_;
    std::FILE* out_;
    Stage stage_ = Stage::Boot;
    std::chrono::steady_clock::time_point stageWall_ = std::chrono::steady_clock::now();
    double raceStartedAt_ = 0, headwayAt_ = 0;
    float bestDist_ = 0;
    int restarts_ = 0;
    int dealerIndex_ = -1, dealerSteps_ = 0;
    int centredPoint_ = -1; // the race point last dragged towards the middle
    int mapScrolls_ = 0;    // drags looking for a race point in reach
    std::chrono::steady_clock::time_point lastDrawn_{};
    engine::Ref<CityMain> city_;
    RaceAutopilot autopilot_;
};

} // namespace app
