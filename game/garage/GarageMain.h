#pragma once
// The garage scene's controller: shows the car of the current place, switches between the
// places' cars, sells, opens the menus (flying the camera to each menu's view), leaves for the
// city and the dealer, drives the sign-in badge, takes screenshots of the free car view, and
// owns the interface the menus share (money, price, buy, buy-by-video and sell buttons, the
// drum and the wheel-side toggle) with the purchase steps they all follow.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/UIEvent.h"
#include "game/garage/CamViewParameters.h"
#include "game/garage/PurchaseOffer.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

namespace engine {
class AudioSource;
class Button;
class Camera;
class Object;
class Sprite;
class Text;
} // namespace engine
class Car;
class CarInfo;
class CarViewCamera;
class Dialogs;
class HorizontalList;
class LoadCar;
class PaintMenu;
class RacerLevelBadge;
class Settings;
class UpgradeMenu;

class GarageMain : public engine::Component {
public:
    using Changed = engine::UIEvent<>;
    static constexpr std::size_t kPlaces = 10;

    engine::Ref<LoadCar> loadCar;
    Car* car = nullptr;
    engine::Ref<CarViewCamera> viewCam;
    engine::Ref<HorizontalList> list;
    engine::Ref<Dialogs> dialogs;
    engine::Ref<Settings> settings;
    std::int32_t lvl = 1;
    engine::Ref<engine::Object> mainMenu, upgradeMenu, tuningMenu, wheelsMenu, paintMenu, carsMenu,
        decalsLayersMenu, decalsEditMenu;
    engine::Ref<engine::Object> mainMenuUIObj, forMenusObj, screenshotObj;
    engine::Ref<engine::Object> paintResetButton; // follows the paint menu
    engine::Ref<PaintMenu> paint;                  // the paint menu's own steps
    engine::Ref<engine::Camera> antialiasing;
    bool inCarView = false, inMenu = false, inUpgrade = false, inTuning = false, inWheels = false, inPaint = false,
         inCars = false, inDecalsLayers = false, inDecalsEdit = false;
    std::unique_ptr<Changed> onWheelsSideChanged; // made when the scene starts
    engine::Ref<engine::Object> wheelsSideObj;
    engine::Ref<engine::Text> wheelsSideText;
    engine::Ref<engine::Text> money, priceText;
    engine::Ref<engine::Button> buyButton, buyVideoButton, sellButton;
    float prevTouchTime = -1000;
    engine::Ref<engine::AudioSource> paintSound, buySound, sellSound;
    engine::Ref<engine::Object> signOutRect;
    float toggleSignOutAnimTime = 0.3f;
    bool isSignOutShowing = false, togglingSignOut = false;
    engine::Ref<CarInfo> carInfo;
    engine::Ref<UpgradeMenu> upgradeMenuControl; // the upgrade menu's parts and gear-ratio tool
    engine::Ref<RacerLevelBadge> racerLevel;
    std::array<std::int32_t, 9> touchArray{3, 1, 4, 1, 5, 9, 2, 6, 5};
    std::int32_t touchCounter = 0;
    float lastTouchTime = -1000;
    std::shared_ptr<engine::Sprite> emptyPlaceSprite; // named "empty"
    std::array<engine::Ref<engine::Button>, kPlaces> carsButtons;
    // The vinyl side the layers menu shows (left, right, top and hood, front, rear bumper).
    int decalsSide = 0;
    GaragePurchase purchase;
    // Switches of the vinyl edit menu.
    bool lockPositionX = false, lockPositionY = false, proportionalScaling = true;
    // Where the last screenshot went (empty until one is written).
    std::string lastScreenshotPath;

    void SetMoneyText();
    void SetPriceText(std::int32_t price);
    void Back();
    void MainMenuUpgrade();
    void MainMenuTuning();
    void MainMenuWheels();
    void MainMenuPaint();
    void MainMenuCars();
    void MainMenuDecalsLayers();
    void ActivateCarView(bool activate);
    void ActivateMainMenu(bool activate);
    void ActivateUpgradeMenu(bool activate);
    void ActivateTuningMenu(bool activate);
    void ActivateWheelsMenu(bool activate);
    void ActivatePaintMenu(bool activate);
    void ActivateCarsMenu(bool activate);
    void ActivateDecalsLayersMenu(bool activate);
    void ActivateDecalsEditMenu(bool activate);
    void CarButtonClicked(std::int32_t place);
    void OnCarLoaded();
    void OnCarChanged();
    void StartCars();
    void SetSellCar();
    void WheelsSide();
    void SaveScreenshot();
    void SettingsButtonClicked();
    void CityButtonClicked();
    void AutoshowButtonClicked();
    void SavedGamesButtonClicked();
    void SignInOutButtonClicked();
    void ToggleSignOutImage(bool show);
    void Touched(std::int32_t num);

    // The menus' own steps, filled in by their menus.
    void StartUpgrade();
    void StartTuning();
    void StartPaint();
    void StartDecals();
    void InitDecals();
    void UpdateUpgrade();
    void DecalsUpdate();

    // Twice the screen, but never less than 1920 x 1080.
    static std::pair<int, int> ScreenshotSize(int screenWidth, int screenHeight);

    void Start() override;
    void Update() override;

private:
    void LoadCurrentPlace(bool async, void (GarageMain::*callback)());
    void SellConfirmed(std::int32_t price);
    void MarkCurrentPlace();
    void OpenMenuWithView(void (GarageMain::*activate)(bool), const CamViewParameters& view);
    void BackToMainMenu();
    void CheckDoubleTap();
    void DesktopKeys();
    engine::Sequence AnimateSignOut(bool show);
    engine::Sequence Screenshot();
};
