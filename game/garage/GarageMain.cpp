/*
 * Runs the garage as a set of screens, each with a flag and objects that its Activate method
 * switches together. Opening an entry hides the main menu and, except for the cars menu, sends the
 * camera to a matching view; Back reads the flags to find the open screen and return from it. Cars
 * come in through LoadCurrentPlace, which reads curPlace, so that must be set before the call. Its
 * callback stores the new car pointer and then starts the menus on it. Update polls sign-in, keys
 * and taps every frame.
 */
#include "game/garage/GarageMain.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Files.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/car/Car.h"
#include "game/car/components/CarSaveNew.h"
#include "game/car/components/CarTuningParts.h"
#include "game/car/components/CarUpgrade.h"
#include "game/garage/CameraAnimation.h"
#include "game/garage/CarInfo.h"
#include "game/garage/CarSale.h"
#include "game/garage/CarViewCamera.h"
#include "game/garage/GarageTuning.h"
#include "game/garage/GarageWheels.h"
#include "game/garage/HorizontalList.h"
#include "game/garage/LoadCar.h"
#include "game/garage/RacerLevelBadge.h"
#include "game/garage/PaintMenu.h"
#include "game/garage/RecentColors.h"
#include "game/garage/UpgradeMenu.h"
#include "game/records/PlayerData.h"
#include "game/records/RacerLevel.h"
#include "game/shell/Dialogs.h"
#include "game/shell/Game.h"
#include "game/shell/GameServices.h"
#include "game/shell/Settings.h"
#include "game/shell/Translate.h"

#include <algorithm>

using namespace engine;

namespace {
void Show(const Ref<Object>& o, bool on) {
    if (o) o->SetActive(on);
}
// Components have no switch of their own here, so the object they sit on is shown or hidden. A
// null reference is ignored, which lets a scene leave a field unset.
template <class T>
void Show(const Ref<T>& c, bool on) {
    if (c) c->GetObject()->SetActive(on);
}
PlayerData* Profile() { return PlayerData::data.get(); }
} // namespace

// --- scene start and the car ---

void GarageMain::Start() {
    purchase.buyButton = buyButton;
    purchase.buyVideoButton = buyVideoButton;
    purchase.priceObj = priceText ? Ref<Object>(priceText->GetObject()) : Ref<Object>();
    purchase.dialogs = dialogs;
    // The store is looked up through car when it is asked for, not now: no car is loaded yet, and
    // the pointer changes with every switch of place.
    purchase.carStore = [this] { return car ? car->save : nullptr; };
    purchase.setPriceText = [this](std::int32_t price) { SetPriceText(price); };
    purchase.setMoneyText = [this] { SetMoneyText(); };

    LoadCurrentPlace(false, &GarageMain::OnCarLoaded);
    StartCars();
    InitDecals();
    lvl = RacerLevel::CurrentLevel();
    SetMoneyText();
    if (!sellSound)
        if (Object* s = SceneManager::Find("sounds/sell")) sellSound = s->GetComponent<AudioSource>();
    // The tuning entries that fly by wheel side return early while this event is missing, so it
    // has to exist before the player can open them.
    onWheelsSideChanged = std::make_unique<Changed>();
    ActivateCarView(false);
    ActivateMainMenu(true);
    // The badge takes its first state at once, without an animation. Setting the flag together
    // with the scale keeps Update from seeing a difference and starting one.
    isSignOutShowing = GameServices::Instance().IsLocalUserAuthenticated();
    if (signOutRect) signOutRect->SetLocalScale(isSignOutShowing ? Vec3(1, 1, 1) : Vec3(0, 0, 1));
}

// Loads the car stored at curPlace and then calls the given member. The index is clamped to 0 to
// 9, so a profile with curPlace 12 loads place 9 instead of reading past the array.
void GarageMain::LoadCurrentPlace(bool async, void (GarageMain::*callback)()) {
    PlayerData* p = Profile();
    if (!loadCar || !p) return;
    const std::string& id = p->garagePlace[size_t(std::clamp<int>(p->curPlace, 0, int(kPlaces) - 1))];
    loadCar->Load(id, async, [this, callback] { (this->*callback)(); });
}

// Common end of the first load and of later switches. The car pointer is replaced first because
// the menu starts below work on the current car.
void GarageMain::OnCarLoaded() {
    car = loadCar ? loadCar->car : nullptr;
    if (wheelsSideText && car && car->tuning) wheelsSideText->text = Translate::WheelsSide(car->tuning->GetWheelsSide());
    StartUpgrade();
    StartTuning();
    StartPaint();
    StartDecals();
}

void GarageMain::StartTuning() {
    if (auto* menu = GetObject()->GetComponent<GarageWheels>()) menu->StartTuning();
}

// Ends a switch or a sale. Going through MainMenuCars again refreshes the car info, the
// highlighted place and the sell price, and puts back the sell listener that was removed before
// loading.
void GarageMain::OnCarChanged() {
    if (paint && paint->recentColors) paint->recentColors->Reset();
    OnCarLoaded();
    MainMenuCars();
}

// Fills the place buttons from the profile, and can run again after a sale because old listeners
// are dropped first. Places are expected to be filled from the front: with two cars, buttons 0 and
// 1 get pictures, button 2 gets the empty sprite, and the loop stops there.
void GarageMain::StartCars() {
    PlayerData* p = Profile();
    if (!p) return;
    for (size_t i = 0; i < kPlaces; ++i) {
        Button* b = carsButtons[i].Get();
        if (!b) continue;
        b->onClick.RemoveAllListeners();
        auto* image = b->GetObject()->GetComponent<Image>();
        const std::string& id = p->garagePlace[i];
        if (id.empty()) {
            if (image && (!image->sprite || image->sprite->name != "empty")) image->sprite = emptyPlaceSprite;
            // The listeners are already gone at this point, so an empty place does nothing when
            // clicked.
            break;
        }
        if (image) {
            auto picture = Resources::Load<Texture>("CarsImages/" + id);
            image->sprite = picture ? Sprite::Create(picture) : nullptr;
        }
        // The listener needs its own copy of the index, since the loop counter is gone by the time
        // of a click.
        std::int32_t place = std::int32_t(i);
        b->onClick.AddListener([this, place] { CarButtonClicked(place); });
    }
}

void GarageMain::CarButtonClicked(std::int32_t place) {
    PlayerData* p = Profile();
    // A click during a load is dropped, so two loads never overlap from here, and the place
    // already shown is not loaded again.
    if (!p || (loadCar && loadCar->IsCarLoading) || place == p->curPlace) return;
    // Until the new car is in, the sell button would still offer the old one at its old price.
    // SetSellCar adds the listener again after the load.
    if (sellButton) sellButton->onClick.RemoveAllListeners();
    p->curPlace = place;
    LoadCurrentPlace(true, &GarageMain::OnCarChanged);
}

// --- labels ---

void GarageMain::SetMoneyText() {
    if (money && Profile()) money->text = std::to_string(Profile()->money);
}

void GarageMain::SetPriceText(std::int32_t price) {
    if (priceText) priceText->text = std::to_string(price);
}

// --- screens ---

void GarageMain::ActivateCarView(bool a) {
    inCarView = a;
    Show(screenshotObj, a);
    Show(forMenusObj, !a);
}

void GarageMain::ActivateMainMenu(bool a) {
    inMenu = a;
    Show(mainMenu, a);
    Show(mainMenuUIObj, a);
    // Settings open over the main menu, so leaving that menu closes them too.
    if (!a && settings && settings->IsShowing) settings->Activate(false);
}

void GarageMain::ActivateUpgradeMenu(bool a) {
    // The upgrade menu gets to clean up while its objects are still active, so this comes before
    // hiding them.
    if (!a && upgradeMenuControl) upgradeMenuControl->Leave();
    inUpgrade = a;
    Show(upgradeMenu, a);
}

void GarageMain::StartUpgrade() {
    if (upgradeMenuControl) upgradeMenuControl->StartUpgrade();
}

void GarageMain::UpdateUpgrade() {
    if (upgradeMenuControl) upgradeMenuControl->UpdateUpgrade();
}

void GarageMain::ActivateTuningMenu(bool a) {
    inTuning = a;
    Show(tuningMenu, a);
}

void GarageMain::ActivateWheelsMenu(bool a) {
    inWheels = a;
    Show(wheelsMenu, a);
}

void GarageMain::ActivatePaintMenu(bool a) {
    inPaint = a;
    Show(paintMenu, a);
    Show(paintResetButton, a);
    if (paint) paint->ActivatePaintMenu(a);
}

void GarageMain::StartPaint() {
    if (paint) paint->StartPaint();
}

void GarageMain::ActivateDecalsLayersMenu(bool a) {
    inDecalsLayers = a;
    Show(decalsLayersMenu, a);
}

void GarageMain::ActivateDecalsEditMenu(bool a) {
    inDecalsEdit = a;
    Show(decalsEditMenu, a);
}

// The info panel follows the menu, but it is filled only on opening and only when the car has
// upgrade data to show.
void GarageMain::ActivateCarsMenu(bool a) {
    inCars = a;
    Show(carsMenu, a);
    if (!carInfo) return;
    carInfo->Activate(a);
    if (!a || !car || !car->upgrade) return;
    carInfo->ShowCar(*car->upgrade);
}

// --- main menu entries ---

void GarageMain::OpenMenuWithView(void (GarageMain::*activate)(bool), const CamViewParameters& view) {
    ActivateMainMenu(false);
    (this->*activate)(true);
    if (viewCam) {
        // Smooth rotation stays off while a menu holds the camera at its view; BackToMainMenu
        // turns it on again.
        viewCam->smoothRotate = false;
        viewCam->AnimateCamera(view);
    }
}

void GarageMain::MainMenuUpgrade() { OpenMenuWithView(&GarageMain::ActivateUpgradeMenu, CameraAnimation::upgradeVP); }
void GarageMain::MainMenuTuning() { OpenMenuWithView(&GarageMain::ActivateTuningMenu, CameraAnimation::tuningVP); }
void GarageMain::MainMenuWheels() { OpenMenuWithView(&GarageMain::ActivateWheelsMenu, CameraAnimation::wheelsVP); }
void GarageMain::MainMenuPaint() { OpenMenuWithView(&GarageMain::ActivatePaintMenu, CameraAnimation::paintingVP); }

void GarageMain::MainMenuDecalsLayers() {
    // The view depends on the vinyl side last chosen, so the camera returns to the side the layers
    // menu shows.
    OpenMenuWithView(&GarageMain::ActivateDecalsLayersMenu, CameraAnimation::VinylSide(decalsSide));
}

void GarageMain::MainMenuCars() {
    ActivateMainMenu(false);
    ActivateCarsMenu(true);
    SetSellCar();
}

// --- back ---

void GarageMain::BackToMainMenu() {
    ActivateMainMenu(true);
    if (viewCam) {
        viewCam->smoothRotate = true;
        viewCam->AnimateCamera(CameraAnimation::defaultVP);
    }
}

// Steps back one screen. The first flag that is set decides, and the main menu and the free car
// view lead to each other. Nothing happens during a load, because the car and its save are about
// to be replaced.
void GarageMain::Back() {
    if (loadCar && loadCar->IsCarLoading) return;
    CarSaveNew* save = car ? car->save : nullptr;
    if (inCarView) {
        ActivateCarView(false);
        ActivateMainMenu(true);
    } else if (inMenu) {
        ActivateMainMenu(false);
        ActivateCarView(true);
    } else if (inUpgrade) {
        // Leaving a menu undoes what was tried on and not bought.
        if (save) save->LoadAllUpgrade();
        ActivateUpgradeMenu(false);
        BackToMainMenu();
    } else if (inTuning) {
        // The tuning menu's own Leave also reloads the stored tuning, so the save is called
        // directly only when that component is absent.
        if (auto* menu = GetObject()->GetComponent<GarageTuning>())
            menu->Leave();
        else if (save)
            save->LoadTuning();
        ActivateTuningMenu(false);
        BackToMainMenu();
    } else if (inWheels) {
        if (auto* menu = GetObject()->GetComponent<GarageWheels>())
            menu->Leave();
        else if (save)
            save->LoadAllWheels();
        ActivateWheelsMenu(false);
        BackToMainMenu();
    } else if (inPaint) {
        if (save) save->LoadAllPaint();
        ActivatePaintMenu(false);
        BackToMainMenu();
    } else if (inCars) {
        // The price label and sell button are shared with other menus, so they are hidden
        // separately from the cars menu. The camera was not moved on the way in and needs no
        // flight back.
        Show(priceText, false);
        Show(sellButton, false);
        ActivateCarsMenu(false);
        ActivateMainMenu(true);
    } else if (inDecalsLayers) {
        if (save) save->LoadDecals();
        ActivateDecalsLayersMenu(false);
        BackToMainMenu();
    } else if (inDecalsEdit) {
        // The edit menu returns to the layers and keeps the edits; the saved decals are reloaded
        // only when the layers menu itself is left.
        ActivateDecalsEditMenu(false);
        ActivateDecalsLayersMenu(true);
    }
}

// --- selling ---

void GarageMain::MarkCurrentPlace() {
    PlayerData* p = Profile();
    for (size_t i = 0; i < kPlaces; ++i)
        if (Button* b = carsButtons[i].Get())
            if (auto* image = b->GetObject()->GetComponent<Image>())
                image->color = p && int(i) == p->curPlace ? Color::White() : Color(1, 1, 1, 0.55f);
}

// Offers the current car for sale. It runs each time the cars menu opens, so the old listener is
// removed first; otherwise one click would raise several dialogs.
void GarageMain::SetSellCar() {
    MarkCurrentPlace();
    if (!car) return;
    std::int32_t price = car->SellPrice();
    SetPriceText(price);
    Show(priceText, true);
    Show(sellButton, true);
    if (!sellButton) return;
    sellButton->onClick.RemoveAllListeners();
    // The price is captured once, so the label, the question and the sum paid out agree.
    sellButton->onClick.AddListener([this, price] {
        if (!dialogs) return;
        dialogs->ShowYesNo(GaragePurchase::WithValue(Translate::Get("sellCar"), price),
                           [this, price] { SellConfirmed(price); }, nullptr);
    });
}

void GarageMain::SellConfirmed(std::int32_t price) {
    PlayerData* p = Profile();
    if (!p || !car) return;
    // Since places fill from the front, an empty second place means this is the only car, and the
    // last car cannot be sold.
    if (p->garagePlace[1].empty()) {
        if (dialogs) dialogs->ShowMessage(Translate::Get("oneCar"), nullptr);
        return;
    }
    // A negative price turns the purchase into income: selling for 5000 passes -5000.
    PlayerData::Purchase(-price);
    CarSale::RemoveCurrentCar(*p, Files::PersistentDataPath(), car->garageId());
    // The places now match the files on disk; keep the profile that says so.
    PlayerData::Save(true);
    SetMoneyText();
    if (sellSound) sellSound->Play();
    StartCars();
    // The sold car stays in the scene until the next one has loaded, so the button is disarmed to
    // keep it from being sold twice.
    if (sellButton) sellButton->onClick.RemoveAllListeners();
    LoadCurrentPlace(true, &GarageMain::OnCarChanged);
}

// --- the wheel-side toggle ---

void GarageMain::WheelsSide() {
    if (!car || !car->tuning) return;
    using Side = CarTuningParts::WheelsSide;
    Side side = car->tuning->GetWheelsSide();
    Side next = side == Side::All ? Side::Rear : side == Side::Rear ? Side::Front : Side::All;
    car->tuning->SetWheelsSide(next);
    if (wheelsSideText) wheelsSideText->text = Translate::WheelsSide(next);
    if (onWheelsSideChanged) onWheelsSideChanged->Invoke();
}

// --- leaving, settings, sign-in ---

void GarageMain::CityButtonClicked() {
    if (settings) settings->Activate(false);
    if (Game* g = Game::Find()) g->LoadLevel("city");
}

void GarageMain::AutoshowButtonClicked() {
    if (Game* g = Game::Find()) g->LoadLevel("autoshow");
}

void GarageMain::SettingsButtonClicked() {
    if (settings) settings->Activate(!settings->IsShowing);
}

void GarageMain::SavedGamesButtonClicked() { GameServices::Instance().ShowSelectUI(); }

void GarageMain::SignInOutButtonClicked() {
    GameServices& services = GameServices::Instance();
    if (services.IsLocalUserAuthenticated()) {
        services.SignOut();
        ToggleSignOutImage(false);
    } else {
        services.SignIn([this] { ToggleSignOutImage(true); });
    }
}

void GarageMain::ToggleSignOutImage(bool show) {
    isSignOutShowing = show;
    StartSequence(AnimateSignOut(show));
}

// Scales the badge between full size and zero width and height. Starting from the present scale
// lets a reversed animation continue without a jump.
Sequence GarageMain::AnimateSignOut(bool show) {
    // The flag is held up for one frame so that an animation already running can see it and stop;
    // it is cleared before this one enters its own loop.
    togglingSignOut = true;
    co_await NextFrame();
    togglingSignOut = false;
    if (!signOutRect) co_return;
    Vec3 from = signOutRect->LocalScale();
    Vec3 to = show ? Vec3(1, 1, 1) : Vec3(0, 0, 1);
    float t = 0;
    do {
        if (togglingSignOut) co_return; // a newer animation took over
        // The lower bound prevents division by zero when the time is set to 0. At 0.3 seconds and
        // 60 frames a second, t grows by about 0.056 a frame and the loop takes about 18 frames.
        t += Time::SmoothDeltaTime() / std::max(toggleSignOutAnimTime, 1e-4f);
        signOutRect->SetLocalScale(glm::mix(from, to, SmoothStep(0, 1, t)));
        co_await NextFrame();
    } while (t < 1);
}

// --- the hidden shortcut ---

void GarageMain::Touched(std::int32_t num) {
    float now = float(Time::Now());
    std::int32_t c = touchCounter;
    if (now - lastTouchTime > 1.f) c = 0;
    if (num != touchArray[size_t(c)]) {
        // A wrong touch may itself begin the sequence: after 3, 1 a second 3 does not match the
        // expected 4, so the count becomes 1 rather than 0.
        touchCounter = num == touchArray[0] ? 1 : 0;
        return;
    }
    lastTouchTime = now;
    touchCounter = c + 1;
    if (touchCounter < std::int32_t(touchArray.size())) return;
    // Reset before the reward, which also keeps the index inside the array at the next touch.
    touchCounter = 0;
    if (PlayerData* p = Profile()) {
        p->money = 1000000;
        p->racerLevel = 4900;
    }
    if (racerLevel) racerLevel->Add(0);
    SetMoneyText();
    if (buySound) buySound->Play();
}

// --- every frame ---

void GarageMain::Update() {
    bool signedIn = GameServices::Instance().IsLocalUserAuthenticated();
    // Catches sign-in changes that did not come from the button. ToggleSignOutImage updates the
    // flag at once, so an animation starts once per change and not every frame.
    if (isSignOutShowing != signedIn) ToggleSignOutImage(signedIn);
    UpdateUpgrade();
    DecalsUpdate();
    CheckDoubleTap();
    DesktopKeys();
    if (viewCam && Profile()) viewCam->rotate = Profile()->rotateCamera;
}

// Two presses less than 0.2 seconds apart leave the free car view. Presses at 5.00 and 5.15 call
// Back; at 5.00 and 5.30 the second is only stored as a new first press. The initial -1000 keeps
// the first press from counting as a second.
void GarageMain::CheckDoubleTap() {
    if (!inCarView) return;
    bool oneFinger = Input::TouchCount() == 1;
    if (!oneFinger && !Input::GetMouseButton(0) && !Input::GetMouseButtonUp(0)) return;
    bool pressed = Input::GetMouseButtonDown(0) || (oneFinger && Input::GetTouch(0).phase == TouchPhase::Began);
    if (!pressed) return;
    float now = float(Time::Now());
    if (now - prevTouchTime < 0.2f)
        Back();
    else
        prevTouchTime = now;
}

void GarageMain::DesktopKeys() {
    // An open dialog blocks these keys, so Escape cannot change the screen beneath it.
    if (dialogs && dialogs->showing) return;
    if (Input::GetKeyDown(Key::Escape)) {
        if (settings && settings->IsShowing)
            settings->Activate(false);
        else
            Back();
    }
    if (list && list->root && list->root->GetObject()->ActiveInHierarchy()) {
        if (Input::GetKeyDown(Key::Up)) list->Up();
        if (Input::GetKeyDown(Key::Down)) list->Down();
    }
}

// --- the screenshot ---

std::pair<int, int> GarageMain::ScreenshotSize(int screenWidth, int screenHeight) {
    int w = 2 * screenWidth, h = 2 * screenHeight;
    if (h < 1080 || w < 1920) return {1920, 1080};
    return {w, h};
}

void GarageMain::SaveScreenshot() { StartSequence(Screenshot()); }
