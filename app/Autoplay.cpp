#include "app/Autoplay.h"

#include "app/PlayRunner.h"
#include "app/PlayScript.h"
#include "engine/core/Ref.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Window.h"
#include "engine/ui/ControlFinder.h"
#include "engine/ui/Text.h"
#include "game/car/PlayerCarStart.h"
#include "game/city/CityMain.h"
#include "game/city/Race.h"
#include "game/city/RaceRules.h"
#include "game/city/Timer.h"
#include "game/garage/Autoshow.h"
#include "game/garage/LoadCar.h"
#include "game/records/RacerLevel.h"
#include "game/shell/Dialogs.h"

#include <cctype>
#include <cmath>
#include <limits>

using namespace engine;

namespace app {
namespace {

// Wall-clock seconds a screen may take to come or to settle before the session gives up.
constexpr float kSettleSeconds = 60;
// A race point this near the screen's middle row is not dragged there first.
constexpr float kCentredPixels = 60;
// Drags start this far left of the point, on the map itself rather than on the point.
constexpr float kDragAside = 60;
// A racing car that has come no nearer the finish by this many metres in this many game
// seconds is stuck.
constexpr float kHeadwayMetres = 20;
constexpr double kStuckSeconds = 45;
constexpr int kMaxRestarts = 2;

// The whole number a label shows ("$ 19000" -> 19000), -1 when it shows none.
long long ShownNumber(const Text* t) {
    if (!t) return -1;
    long long n = -1;
    for (char c : t->text)
        if (std::isdigit(static_cast<unsigned char>(c))) n = (n < 0 ? 0 : n * 10) + (c - '0');
    return n;
}

bool Reachable(const std::string& name) { return ControlFinder::Find({name}).has_value(); }

bool Shown(const Object* o) { return o && o->ActiveInHierarchy(); }

} // namespace

Autoplay::Autoplay(int races, PlayRunner& runner, std::FILE* out) : races_(races), runner_(runner), out_(out) {}

void Autoplay::Play(std::string_view lines) {
    PlayScript script = ParsePlayScript(lines);
    if (!script.errors.empty()) {
        runner_.Abort("a line of its own does not parse: " + script.errors.front().message);
        return;
    }
    for (PlayAction& a : script.actions) {
        a.source = "autoplay: " + a.source;
        a.line = 0;
    }
    runner_.Queue(std::move(script.actions));
}

void Autoplay::Enter(Stage s) {
    stage_ = s;
    stageWall_ = std::chrono::steady_clock::now();
}

float Autoplay::StageWallSeconds() const {
    return std::chrono::duration<float>(std::chrono::steady_clock::now() - stageWall_).count();
}

bool Autoplay::DrawFrame() {
    if (stage_ != Stage::Racing) return true;
    const auto now = std::chrono::steady_clock::now();
    if (now - lastDrawn_ < kRaceDrawInterval) return false;
    lastDrawn_ = now;
    return true;
}

std::string Autoplay::ResultLine(const Race& race, int prize, int level) {
    const bool drift = race.raceType == RaceType::Drift;
    return "race " + std::string(race_rules::TypeName(race.raceType)) + " " + std::to_string(race.raceID) +
           ": place " + std::to_string(race.posOnFinish) + ", " +
           (drift ? "points " + std::to_string(int(race.result)) : "time " + Timer::TimeToString(race.result)) +
           ", prize " + std::to_string(prize) + ", level " + std::to_string(level);
}

float Autoplay::RaceTimeLimit(const Race& race) {
    if (race.raceType == RaceType::Drift) return race.maxDriftRaceTime + 60;
    // two minutes and then a crawl of about 14 km/h: a car that far behind is stuck
    return 120 + race.raceLength / 4;
}

void Autoplay::BeforeEvents() {
    // looked up once per visit to the city: a search of the whole city every frame shows
    if (stage_ >= Stage::City && stage_ <= Stage::Results && !city_) city_ = SceneManager::FindObjectOfType<CityMain>();
    CityMain* city = city_.Get();
    if (stage_ == Stage::Racing && city) Racing(*city);
    if (!runner_.Idle() || runner_.Failed()) return;
    switch (stage_) {
    case Stage::Boot: {
        const std::string scene = runner_.ShownScene();
        if (runner_.ConsentShown()) Play("tap Consent\ntap Start\nwait 1");
        else if (scene == "autoshow") Enter(Stage::Dealer);
        else if (scene == "garage") Enter(Stage::Garage);
        else if (scene == "city") Enter(Stage::City);
        else if (StageWallSeconds() > kSettleSeconds) runner_.Abort("no dealer, garage or city came to play");
        return;
    }
    case Stage::Dealer: Dealer(); return;
    case Stage::Garage:
        Play("tap cityButton\nwait-scene city 180");
        Enter(Stage::City);
        return;
    case Stage::City:
        // the map once the player's car is on the road, the results gone
        if (city && city->carStart && city->carStart->Car() && !city->inRace && !Shown(city->resultsRoot.Get())) {
            Play("tap MapButton\nexpect CloseMap");
            Enter(Stage::Map);
        } else if (StageWallSeconds() > kSettleSeconds) {
            runner_.Abort("the city did not get ready for a race within 60 s");
        }
        return;
    case Stage::Map: ChooseOffer(); return;
    case Stage::Starting:
        if (city && city->inRace && city->loadedRace) {
            if (!autopilot_.TakeWheel(*city->loadedRace)) {
                runner_.Abort("the race has no player car or no start point");
                return;
            }
            restarts_ = 0;
            BeginRacing();
        } else if (StageWallSeconds() > kSettleSeconds) {
            runner_.Abort("no race began after StartRace was tapped");
        }
        return;
    case Stage::Restarting:
        // the race is back on its grid: the driver heads for its first point again
        if (city && city->loadedRace && autopilot_.TakeWheel(*city->loadedRace)) BeginRacing();
        else runner_.Abort("the race was gone after its restart");
        return;
    case Stage::Racing: return;
    case Stage::Results:
        if (!city) return;
        // a level-up message comes over the results
        if (city->dialogs && city->dialogs->showing) {
            Play("tap OK");
            return;
        }
        Play("tap ResultsNext");
        if (finished_ < races_) {
            Enter(Stage::City);
        } else {
            Play("quit");
            Enter(Stage::Done);
        }
        return;
    case Stage::Done: return;
    }
}

void Autoplay::Dealer() {
    Autoshow* show = SceneManager::FindObjectOfType<Autoshow>();
    LoadCar* loader = show ? show->loadCar.Get() : nullptr;
    // judged once the car asked for has come onto the table
    if (!show || !loader || loader->IsCarLoading || !loader->car || show->carIndex == dealerIndex_) {
        if (StageWallSeconds() > kSettleSeconds) runner_.Abort("the dealer's car did not come within 60 s");
        return;
    }
    const bool locked = Shown(show->buyLock.Get());
    const long long price = ShownNumber(show->priceText.Get()), money = ShownNumber(show->moneyText.Get());
    if (!locked && price >= 0 && money >= price) {
        if (!Reachable("Buy")) {
            if (StageWallSeconds() > kSettleSeconds) runner_.Abort("the dealer's Buy button stayed out of reach");
            return;
        }
        Play("tap Buy\ntap Yes\nwait-scene garage 120");
        Enter(Stage::Garage);
        return;
    }
    dealerIndex_ = show->carIndex;
    if (++dealerSteps_ >= show->CarCount()) {
        runner_.Abort("no car at the dealer is open at this level and within the money");
        return;
    }
    Play("tap Next");
    Enter(Stage::Dealer);
}

void Autoplay::ChooseOffer() {
    for (int k = 0; k < 4; ++k) {
        const std::string point = "RacePoint" + std::to_string(k);
        auto found = ControlFinder::Find({point});
        if (!found) continue;
        // The race's panel opens beside its point, as tall as a third of the screen: a point
        // near the top or bottom is first dragged (with the map) towards the middle.
        const float off = float(Screen::Height()) * 0.5f - found->point.y;
        if (k != centredPoint_ && std::abs(off) > kCentredPixels) {
            const long x = std::lround(found->point.x - kDragAside);
            const long y = std::lround(float(Screen::Height()) - 1 - found->point.y);
            Play("drag " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(x) + " " +
                 std::to_string(y - std::lround(off)) + " 0.3");
            // (the map may not move that far; it is tapped where it ends up)
            centredPoint_ = k;
            return;
        }
        centredPoint_ = -1;
        mapScrolls_ = 0;
        Play("tap " + point + "\ntap StartRace");
        Enter(Stage::Starting);
        return;
    }
    // None in reach: the map is scrolled to one end, then to the other, as a player looks round.
    if (mapScrolls_ < 2) {
        const float h = float(Screen::Height());
        const long x = std::lround(float(Screen::Width()) * 0.5f);
        const long from = std::lround(h * (mapScrolls_ == 0 ? 0.3f : 0.9f)), to = std::lround(h * (mapScrolls_ == 0 ? 0.7f : 0.1f));
        Play("drag " + std::to_string(x) + " " + std::to_string(from) + " " + std::to_string(x) + " " +
             std::to_string(to) + " 0.3");
        ++mapScrolls_;
        return;
    }
    runner_.Abort("no race offer could be tapped on the map");
}

void Autoplay::BeginRacing() {
    raceStartedAt_ = headwayAt_ = Time::Now();
    bestDist_ = std::numeric_limits<float>::max();
    Enter(Stage::Racing);
}

void Autoplay::Racing(CityMain& city) {
    Race* race = city.loadedRace.Get();
    autopilot_.Follow(race);
    if (race && race->isFinished && Shown(city.resultsRoot.Get())) {
        std::fprintf(out_, "%s\n", ResultLine(*race, city.moneyPrize, RacerLevel::CurrentLevel()).c_str());
        std::fflush(out_);
        ++finished_;
        autopilot_.Follow(nullptr);
        Enter(Stage::Results);
        return;
    }
    if (!race) {
        runner_.Abort("the race was dropped before it finished");
        return;
    }
    // The rivals' driver now and then wedges a car where it cannot get out; a player would
    // restart the race from the pause menu, and so does the session, a few times at most.
    const double now = Time::Now();
    const float dist = race->DistToFinish();
    if (!race->isStarted) {
        bestDist_ = race->raceLength;
        headwayAt_ = now;
    } else if (dist < bestDist_ - kHeadwayMetres) {
        bestDist_ = dist;
        headwayAt_ = now;
    } else if (now - headwayAt_ > kStuckSeconds && restarts_ < kMaxRestarts) {
        ++restarts_;
        const int done = race->raceLength > 0 ? int((1 - dist / race->raceLength) * 100) : 0;
        Log::Warning("autoplay: no headway for " + std::to_string(int(kStuckSeconds)) + " s at " +
                     std::to_string(done) + "% of race " + race_rules::TypeName(race->raceType) + " " +
                     std::to_string(race->raceID) + ": restarting it");
        Play("tap PauseButton\ntap RestartButton");
        Enter(Stage::Restarting);
        return;
    }
    if (now - raceStartedAt_ > double(RaceTimeLimit(*race))) {
        const int done = race->raceLength > 0 ? int((1 - race->DistToFinish() / race->raceLength) * 100) : 0;
        runner_.Abort("race " + std::string(race_rules::TypeName(race->raceType)) + " " +
                      std::to_string(race->raceID) + " did not finish within " +
                      std::to_string(int(RaceTimeLimit(*race))) + " s of game time (" + std::to_string(done) +
                      "% of the way done)");
    }
}

} // namespace app
