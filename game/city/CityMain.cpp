/*
 * Turns button clicks into changes of a few shared flags, panels and one loaded race. A click on a
 * map point builds a race just long enough to read its length and prizes; starting builds it again
 * with the player's car and callbacks, and keeps it in loadedRace. The race's finish callback
 * leads to RaceFinished, which pays into the profile and opens the results, and the results' next
 * button then removes the race. racePreview ties these steps together: it names the offer that was
 * looked at, started and settled.
 */
#include "game/city/CityMain.h"

#include "engine/input/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/vehicle/Drivetrain.h"
#include "game/car/PlayerCarStart.h"
#include "game/city/CityMainOnline.h"
#include "game/city/Race.h"
#include "game/city/Timer.h"
#include "game/records/PlayerData.h"
#include "game/records/Price.h"
#include "game/records/RacerLevel.h"
#include "game/shell/Dialogs.h"
#include "game/shell/Game.h"
#include "game/shell/Settings.h"
#include "game/shell/Translate.h"

#include <algorithm>
#include <cstdio>
#include <limits>

using namespace engine;

namespace {

// Loads the profile on first use, so it can be reached from whichever method runs first.
PlayerData& Profile() {
    if (!PlayerData::data) PlayerData::Load();
    return *PlayerData::data;
}

void Show(Object* o, bool show) {
    if (o) o->SetActive(show);
}
template <class T> void ShowOf(T* c, bool show) {
    if (c) c->GetObject()->SetActive(show);
}

// Cuts down to whole hundreds of metres instead of rounding: 1290 m gives 12, shown as 1.2.
std::string Km(float metres) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", float(int(metres / 100)) * 0.1f);
    return buf;
}

} // namespace

Object* CityMain::PlayerCar() const { return carStart ? carStart->Car() : nullptr; }


// Listeners are bound first, and buttons the scene doesn't have are skipped. The panels are then
// put into their free-driving state, which also sets the time scale back to 1.
void CityMain::Start() {
    curRacerLevel = RacerLevel::CurrentLevel();
    auto bind = [](Button* b, std::function<void()> fn) {
        if (b) b->onClick.AddListener(std::move(fn));
    };
    bind(pause.Get(), [this] { ShowPauseMenu(true); });
    bind(backButton.Get(), [this] { BackButtonClicked(); });
    bind(settingsButton.Get(), [this] { SettingsButtonClicked(); });
    bind(onlineButton.Get(), [this] { MultiplayerButtonClicked(); });
    bind(garageButton.Get(), [this] {
        // Closing the menu first sets the time scale back to 1, so the garage isn't loaded with
        // time stopped.
        ShowPauseMenu(false);
        if (Game* g = Game::Find()) g->LoadLevel("garage");
    });
    bind(raceQuitButton.Get(), [this] {
        ShowPauseMenu(false);
        DestroyRace();
    });
    bind(restartButton.Get(), [this] {
        ShowPauseMenu(false);
        if (Race* r = loadedRace.Get()) {
            r->RestartRace();
            r->canStart = true;
        }
    });
    bind(resultsNextButton.Get(), [this] {
        std::vector<PlayerData::Race>& races = Profile().races;
        // The offers are drawn again only when GenerateRaces reports a change; otherwise the
        // points keep what they show.
        if (race_rules::GenerateRaces(races, curRacerLevel, rng))
            for (int i = 0; i < 4; ++i) ShowOffer(i);
        CloseResults();
        Show(infoPanel.Get(), false);
        // The finished race stays loaded behind the results until here; this also switches the
        // pause menu back to free driving.
        DestroyRace();
    });
    bind(startRaceButton.Get(), [this] { StartRaceClicked(); });
    bind(mapRoot.Get(), [this] {
        // During a race the information panel belongs to the running race, so a click on the map
        // must not hide it.
        if (inRace) return;
        CloseSettings();
        ShowOnlineMenu(false);
        Show(infoPanel.Get(), false);
    });
    bind(mapButton.Get(), [this] { ShowMap(!(mapScreen && mapScreen->ActiveSelf())); });
    for (int i = 0; i < 4; ++i) bind(racePoints[size_t(i)].Get(), [this, i] { RaceInfoButtonClicked(i); });
    RefreshMoney();
    LoadRacesInfo();
    if (info_leftText) info_leftText->text = Translate::Get("raceInfo");
    if (resultsTextLeft) resultsTextLeft->text = Translate::Get("raceResults");
    Show(infoPanel.Get(), false);
    CloseSettings();
    ChangePauseMenu(false);
    ShowPauseMenu(false);
    ShowOf(pause.Get(), true);
    Show(resultsRoot.Get(), false);
    Show(mapScreen.Get(), false);
}

void CityMain::RefreshMoney() {
    if (money) money->text = "$ " + std::to_string(Profile().money);
}

void CityMain::LoadRacesInfo() {
    std::vector<PlayerData::Race>& races = Profile().races;
    // the shell saves the profile (after the scene's first frame, and on leaving)
    race_rules::GenerateRaces(races, curRacerLevel, rng);
    for (int i = 0; i < 4; ++i) ShowOffer(i);
}

void CityMain::ShowOffer(int i) {
    Button* b = racePoints[size_t(i)].Get();
    if (!b) return;
    const PlayerData::Race& r = Profile().races[size_t(i)];
    // An offer shows only while it is open: a completed one, or one whose index is 0 or less, has
    // its point hidden.
    b->GetObject()->SetActive(!r.complete && r.raceIndex > 0);
    if (auto* rt = b->GetObject()->GetComponent<RectTransform>()) rt->anchoredPosition = {r.posX, r.posY};
    if (auto* img = b->GetObject()->GetComponent<Image>())
        img->color = RaceType(r.raceType) == RaceType::Drift ? driftColor
                     : RaceType(r.raceType) == RaceType::Drag ? dragColor
                                                                : sprintColor;
}

bool CityMain::SettingsShowing() const { return settings && settings->IsShowing; }

void CityMain::CloseSettings() {
    if (SettingsShowing()) settings->Activate(false);
}

void CityMain::ShowOnlineMenu(bool show) {
    if (onlineMenu) onlineMenu->Show(show);
}

void CityMain::ShowPauseMenu(bool show) {
    paused = show;
    // Only a game alone stops the clock; online, time runs on behind the menu.
    if (!online) Time::SetTimeScale(show ? 0.f : 1.f);
    if (!show) {
        // ending a customisation goes back to the settings, which close with the menu
        if (settings && settings->IsEditingControls) settings->OnCustomizeControlsExit();
        CloseSettings();
    }
    Show(pauseMenuRoot.Get(), show);
}

void CityMain::BackButtonClicked() {
    ShowPauseMenu(false);
    if (inRace && !SettingsShowing()) Show(infoPanel.Get(), true);
}

void CityMain::SettingsButtonClicked() {
    if (settings) settings->Activate(!settings->IsShowing);
    ShowOnlineMenu(false);
    Show(infoPanel.Get(), inRace && !SettingsShowing());
}

void CityMain::MultiplayerButtonClicked() {
    CloseSettings();
    if (inRace && !online) {
        if (dialogs) dialogs->ShowMessage(Translate::Get("cannotGoOnlineFromRace"), nullptr);
        return;
    }
    if (!onlineMenu) return;
    onlineMenu->Show(!onlineMenu->IsShowing());
    // In an online race the information comes back only for the host, and only while the online
    // menu doesn't cover it.
    Show(infoPanel.Get(), online && inRace && onlineMenu->IsHost() && !onlineMenu->IsShowing());
}

void CityMain::ChangePauseMenu(bool racePauseMenu) {
    // Set before the online check, so the flag is right in both modes although the online game
    // keeps its own button layout.
    inRace = racePauseMenu;
    if (online) return;
    ShowOf(garageButton.Get(), !inRace);
    ShowOf(raceQuitButton.Get(), inRace);
    ShowOf(restartButton.Get(), inRace);
    ShowOf(mapButton.Get(), !inRace);
    for (auto& o : freeDriveOnly)
        if (o) o->SetActive(!inRace);
    if (onPauseMenuLayout) onPauseMenuLayout(inRace);
}

void CityMain::ShowMap(bool show) {
    // Only opening is refused in a race; closing must still work, since StartRaceClicked and
    // others may leave the map to be hidden.
    if (show && inRace) return;
    Show(mapScreen.Get(), show);
    if (!show) Show(infoPanel.Get(), false);
}

// Builds the race of the offer in racePreview and puts it in loadedRace, without removing one
// already there. With infoOnly the caller has to destroy it again. Returns null, leaving
// loadedRace as it was, when there is no definition.
Race* CityMain::CreateRace(bool infoOnly) {
    const PlayerData::Race& offer = Profile().races[size_t(racePreview)];
    RaceType type = RaceType(offer.raceType);
    Object* obj = nullptr;
    if (raceFactory) obj = raceFactory(type, offer.raceIndex);
    else if (auto t = Resources::Load<ObjectTemplate>(race_rules::DefinitionPath(type, offer.raceIndex)))
        obj = Object::Instantiate(t->Root());
    if (!obj) {
        Log::Warning("race definition missing: " + race_rules::DefinitionPath(type, offer.raceIndex));
        return nullptr;
    }
    Race* race = obj->GetComponent<Race>();
    // A definition may bring its own Race with settings; a bare one is given a default Race.
    if (!race) race = obj->AddComponent<Race>();
    race->SetUpRoute();
    race->raceID = offer.raceIndex;
    race->rivalsCount = offer.rivalsCount;
    // A race built for its information gets no car, controls or callbacks, so it can't report a
    // finish to this object.
    if (!infoOnly) {
        race->playerCar = PlayerCar();
        race->controls = controls;
        race->profileManualTransmission = Profile().manualTransmission;
        race->display = raceDisplay;
        race->onPlayerFinished = [this] { RaceFinished(); };
        race->onRivalCars = onRivalCars;
    }
    loadedRace = race;
    return race;
}

// Needs loadedRace, so it comes after CreateRace. The car's tuning goes into the money prize;
// without a car or drivetrain the values 1, 0 and 100 stand in.
void CityMain::SetPrizes() {
    Race* race = loadedRace.Get();
    if (!race) return;
    float mult = 1, turbo = 0, maxPower = 100;
    if (Object* car = PlayerCar())
        if (auto* d = car->GetComponent<Drivetrain>()) {
            mult = d->powerMultiplier;
            turbo = d->turboPower;
            maxPower = d->maxPower;
        }
    moneyPrize = race_rules::MoneyPrize(race->raceLength, race->raceType, race->rivalsCount, mult, turbo, maxPower);
    racerLevelPrize = race_rules::LevelPrize(race->raceType, race->rivalsCount);
}

void CityMain::RaceInfoButtonClicked(int i) {
    if (inRace || i < 0 || i > 3) return;
    CloseSettings();
    racePreview = i;
    if (infoPanel && racePoints[size_t(i)])
        if (auto* to = infoPanel->GetComponent<RectTransform>())
            if (auto* from = racePoints[size_t(i)]->GetObject()->GetComponent<RectTransform>())
                to->anchoredPosition = from->anchoredPosition;
    Race* race = CreateRace(true);
    if (!race) return;
    SetPrizes();
    const PlayerData::Race& offer = Profile().races[size_t(i)];
    float best = 0;
    auto& bests = Profile().bestResult;
    // Looked up with find, because indexing would add an empty record for a race that was only
    // looked at.
    if (auto t = bests.find(offer.raceType); t != bests.end())
        if (auto b = t->second.find(offer.raceIndex); b != t->second.end()) best = b->second;
    // Second and third prizes are fractions of the first, cut down to whole money.
    std::int32_t p1 = moneyPrize, p2 = std::int32_t(Price::secondPos * float(p1)), p3 = std::int32_t(Price::thirdPos * float(p1));
    std::string km = Km(race->raceLength) + Translate::Get("raceLength");
    std::string text;
    if (race->raceType == RaceType::Drift) {
        auto whole = [](float v) { return std::to_string(int(v)); };
        text = whole(race->driftPlace1) + "- " + std::to_string(p1) + "\n" + whole(race->driftPlace2) + "- " +
               std::to_string(p2) + "\n" + whole(race->driftPlace3) + "- " + std::to_string(p3) + "\n\n1\n" + km +
               "\n\n" + std::to_string(int(best));
    } else {
        text = " " + std::to_string(p1) + "\n " + std::to_string(p2) + "\n " + std::to_string(p3) + "\n\n" +
               std::to_string(offer.rivalsCount + 1) + "\n" + km + "\n\n" +
               (best == 0 ? Timer::NullTime() : Timer::TimeToString(best));
    }
    if (info_rightText) info_rightText->text = text;
    // The race served only for its length and prizes. Clearing loadedRace keeps the restart and
    // quit buttons from reaching it.
    Object::Destroy(race->GetObject());
    loadedRace = nullptr;
    Show(infoPanel.Get(), true);
}

void CityMain::StartRaceClicked() {
    if (inRace) return;
    Race* race = CreateRace(false);
    if (!race) return;
    // Prizes are worked out again here, as the car may differ from when the panel was opened, and
    // RaceFinished pays from these values.
    SetPrizes();
    ShowPauseMenu(false);
    // the race's information stays up for the pause menu during the race
    Show(mapScreen.Get(), false);
    // The menu switches to its race layout before loading, so inRace is already true while
    // LoadRace runs.
    ChangePauseMenu(true);
    race->LoadRace();
    race->canStart = true;
}

void CityMain::DestroyRace() {
    // Also works with no race loaded: the menu still returns to its free-driving layout.
    ChangePauseMenu(false);
    if (Race* r = loadedRace.Get()) Object::Destroy(r->GetObject());
    loadedRace = nullptr;
}

// Settles the race once: pays, marks the offer complete, records the result, then shows it. The
// order matters, because the text uses the amount paid and the old best, and the level check needs
// the new experience.
void CityMain::RaceFinished() {
    Race* race = loadedRace.Get();
    if (!race) return;
    PlayerData& p = Profile();
    int place = race->posOnFinish;
    // Replaces the full prize by the share for this place, so a second call would start from the
    // reduced sum.
    moneyPrize = race_rules::PaidForPlace(moneyPrize, place);
    // Added in 64 bits and then limited, so a full purse can't wrap round: 2147483000 plus 1000
    // stays at 2147483647.
    p.money = std::int32_t(std::clamp<std::int64_t>(std::int64_t(p.money) + moneyPrize, 0,
                                                     std::numeric_limits<std::int32_t>::max()));
    RefreshMoney();
    // Uses the level held before this race; curRacerLevel is renewed only at the end.
    std::int32_t e = race_rules::ExperienceFor(racerLevelPrize, curRacerLevel, place);
    p.racerLevel = std::int32_t(std::min<std::int64_t>(std::int64_t(p.racerLevel) + e,
                                                        std::numeric_limits<std::int32_t>::max()));
    PlayerData::Race& offer = p.races[size_t(racePreview)];
    offer.complete = true;
    ShowOffer(racePreview);
    // A first finish creates the record with 0, the same value the information panel shows as no
    // time.
    float& best = p.bestResult[std::int32_t(race->raceType)][race->raceID];
    bool drift = race->raceType == RaceType::Drift;
    auto shown = [drift](float v) { return drift ? std::to_string(int(v)) : Timer::TimeToString(v); };
    std::string text = std::to_string(place) + "\n " + std::to_string(moneyPrize) + "\n\n" + shown(race->result) + "\n";
    if (race_rules::IsNewBest(race->raceType, best, race->result)) {
        best = race->result;
        text += Translate::Get("raceNewBest");
    } else {
        text += shown(best);
    }
    if (resultsTextRight) resultsTextRight->text = text;
    ShowPauseMenu(false);
    Show(resultsRoot.Get(), true);
    // Hiding the pause button also keeps Escape from opening the menu over the results;
    // CloseResults brings it back.
    ShowOf(pause.Get(), false);
    race->ShowRaceUI(false);
    Log::Info("race " + std::string(race_rules::TypeName(race->raceType)) + " " + std::to_string(race->raceID) +
              ": place " + std::to_string(place) + ", result " + shown(race->result) + ", prize " +
              std::to_string(moneyPrize));
    int level = RacerLevel::CurrentLevel();
    // The message appears only when the level changed and something was unlocked, but the new
    // level is kept either way.
    if (level != curRacerLevel) {
        curRacerLevel = level;
        std::string unlocked = RacerLevel::GetUnlockedString();
        if (!unlocked.empty() && dialogs) {
            std::string head = Translate::Get("newLevelUnlocked");
            // Puts the number in place of the five letters of VALUE; a translation without that
            // word is shown unchanged.
            if (auto at = head.find("VALUE"); at != std::string::npos) head.replace(at, 5, std::to_string(level));
            dialogs->ShowMessage(head + "\n" + unlocked, nullptr);
        }
    }
}

void CityMain::CloseResults() {
    Show(resultsRoot.Get(), false);
    ShowOf(pause.Get(), true);
    if (showInterstitial) showInterstitial();
    Log::Warning("Show ad race finished");
}

void CityMain::Update() {
    // The car may not exist in the first frames, so it is asked for until it does, then handed on
    // once.
    if (!carHandedOn_)
        if (Object* car = PlayerCar()) {
            carHandedOn_ = true;
            if (onPlayerCar) onPlayerCar(car);
        }
    // the settings closed by their own button: back to the race's information
    const bool settingsShown = SettingsShowing();
    // The last frame's state reveals the closing. Settings hidden for editing the controls don't
    // count, as they come back afterwards.
    if (settingsWereShown_ && !settingsShown && !settings->IsEditingControls && paused && inRace)
        Show(infoPanel.Get(), true);
    settingsWereShown_ = settingsShown;
    if (!Input::GetKeyDown(Key::Escape)) return;
    // Escape acts on the topmost thing only: an open dialog keeps it, then control editing ends,
    // then the map closes, and only then does the pause menu toggle.
    if (dialogs && dialogs->showing) return;
    if (settings && settings->IsEditingControls) {
        settings->OnCustomizeControlsExit();
        return;
    }
    if (mapScreen && mapScreen->ActiveSelf()) {
        ShowMap(false);
        return;
    }
    if (!pause || !pause->GetObject()->ActiveSelf()) return;
    if (paused) BackButtonClicked();
    else ShowPauseMenu(true);
}

void CityMain::OnDestroy() {
    // The time scale outlives this object, so leaving while paused would freeze whatever comes
    // next.
    if (paused && !online) Time::SetTimeScale(1.f);
}
