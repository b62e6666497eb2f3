#pragma once
// The city's controller for a game alone: the pause menu, the four race offers on the map,
// the race information panel, starting, restarting and quitting a race, and settling it
// (money, experience, best results, the results panel). The online game hooks in later
// through `online` and the hooks below.
#include "engine/core/Math.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/city/Race.h"
#include "game/city/RaceRules.h"

#include <array>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace engine {
class Button;
class Object;
class Text;
} // namespace engine
class CityOnlineMenu;
class CustomizableControls;
class Dialogs;
class PlayerCarStart;
class Race;
class Settings;

class CityMain : public engine::Component {
public:
    // scene references
    engine::Ref<PlayerCarStart> carStart;
    CustomizableControls* controls = nullptr;
    Settings* settings = nullptr;
    Dialogs* dialogs = nullptr;
    engine::Ref<engine::Text> money;
    engine::Ref<engine::Object> pauseMenuRoot;
    engine::Ref<engine::Button> pause, garageButton, raceQuitButton, restartButton, settingsButton, backButton,
        startRaceButton, mapRoot, resultsNextButton, mapButton, onlineButton;
    CityOnlineMenu* onlineMenu = nullptr;    // none until the online game comes
    engine::Ref<engine::Object> mapScreen;   // the full map, shown by the map button
    engine::Ref<engine::Object> resultsRoot;
    engine::Ref<engine::Text> resultsTextLeft, resultsTextRight;
    std::array<engine::Ref<engine::Button>, 4> racePoints;
    engine::Ref<engine::Object> infoPanel;
    engine::Ref<engine::Text> info_leftText, info_rightText;
    RaceDisplay raceDisplay;                 // handed to every race
    // makes a race definition's object; by default from the resource "Races/<type>/race_<n>"
    std::function<engine::Object*(RaceType, int index)> raceFactory;
    std::function<void()> showInterstitial; // Ads.ShowInterstitial: called when results close
    std::function<void(engine::Object* car)> onPlayerCar;  // once the player's car is on the road
    std::function<void(bool inRace)> onPauseMenuLayout;   // after each switch of the two layouts
    std::function<void(const std::vector<engine::Ref<engine::Object>>&)> onRivalCars; // for the map markers
    std::vector<engine::Ref<engine::Object>> freeDriveOnly; // hidden during a race

    bool online = false;                     // the online game: not yet
    bool paused = false, inRace = false;
    engine::Color sprintColor{0.95f, 0.62f, 0.15f, 1}, driftColor{0.85f, 0.25f, 0.85f, 1},
        dragColor{0.2f, 0.75f, 0.95f, 1};
    int racePreview = 0;
    engine::Ref<Race> loadedRace;
    std::int32_t moneyPrize = 0, racerLevelPrize = 0;
    int curRacerLevel = 1;
    std::mt19937 rng{std::random_device{}()};

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void ShowPauseMenu(bool show);
    void ChangePauseMenu(bool racePauseMenu);
    void ShowMap(bool show);
    void DestroyRace();
    void SetPrizes();
    void RaceFinished();
    void RaceInfoButtonClicked(int i);
    void StartRaceClicked();
    void BackButtonClicked();
    void SettingsButtonClicked();
    void MultiplayerButtonClicked();
    void CloseResults();
    // The offers: regenerated when due, then shown on the map.
    void LoadRacesInfo();
    Race* CreateRace(bool infoOnly);

private:
    void ShowOffer(int i);
    void RefreshMoney();
    void CloseSettings();
    void ShowOnlineMenu(bool show);
    bool SettingsShowing() const;
    engine::Object* PlayerCar() const;
    bool carHandedOn_ = false;
    bool settingsWereShown_ = false;
};
