/*
 * Runs a showroom where the player browses a list of cars, sees the chosen one loaded, and gets it
 * for money or for two watched reward videos. ShowCar starts a load and OnCarLoaded prepares the
 * car once it is there; both ways of getting a car end in GiveCar, which fills a garage place and
 * opens the garage. carIndex selects the car for the level lock, while carindexinfo is the
 * preference key of its video count, so the two have to change together. Update enables the
 * buttons and polls the keys every frame.
 */
#include "game/garage/Autoshow.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Preferences.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/services/Publisher.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/vehicle/CarController.h"
#include "engine/vehicle/Drivetrain.h"
#include "engine/vehicle/Wheel.h"
#include "game/car/Car.h"
#include "game/car/components/CarTuningNew.h"
#include "game/car/components/CarUpgrade.h"
#include "game/garage/CarInfo.h"
#include "game/garage/LoadCar.h"
#include "game/garage/PurchaseOffer.h"
#include "game/records/CarParams.h"
#include "game/records/PlayerData.h"
#include "game/records/RacerLevel.h"
#include "game/shell/Dialogs.h"
#include "game/shell/Game.h"
#include "game/shell/Translate.h"

#include <algorithm>

using namespace engine;

void Autoshow::Start() {
    // Set before RefreshVideoCounter, which reads the count stored under this key.
    carindexinfo = "carIndex0";
    RefreshVideoCounter();
    game = Game::Find();
    if (!buyCarSound)
        if (Object* s = SceneManager::Find("sounds/buy_car")) buyCarSound = s->GetComponent<AudioSource>();
    if (moneyText && PlayerData::data) moneyText->text = std::to_string(PlayerData::data->money);
    for (std::int32_t i = 0; i < CarCount(); ++i) {
        const std::string id = CarIdAt(i);
        if (i == 0 && loadCar) loadCar->Load(id, false, [this] { OnCarLoaded(); });
        // i is captured by value, so each button keeps its own index after the loop has moved on.
        if (auto* b = listRoot->GetChild(i)->GetComponent<Button>()) b->onClick.AddListener([this, i] { ShowCar(i); });
    }
    RefreshBuyLock();
}

void Autoshow::Update() {
    // BuyClicked and BuyLookVideoClicked repeat this test themselves; the Enter key reaches
    // BuyClicked without going through the button.
    const bool ready = loadCar && !loadCar->IsCarLoading && loadCar->car;
    if (buyButton) buyButton->interactable = ready;
    if (videoButton) videoButton->interactable = ready;
    Keys();
}

std::int32_t Autoshow::CarCount() const { return listRoot ? listRoot->ChildCount() : 0; }

std::string Autoshow::CarIdAt(std::int32_t i) const {
    if (i < 0 || i >= CarCount()) return {};
    // The button's picture is the image named after a car; its frame and marks are not.
    for (auto* image : listRoot->GetChild(i)->GetComponentsInChildren<Image>(true))
        if (image->sprite && CarParams::Contains(image->sprite->name)) return image->sprite->name;
    return {};
}

std::int32_t Autoshow::OpensAtLevel(const std::string& carId) {
    // An id without car parameters has no index into the level table, so it counts as open from
    // level 1.
    if (!CarParams::Contains(carId)) return 1;
    return RacerLevel::cars[size_t(CarParams::GetCarIdByName(carId))];
}

void Autoshow::ShowCar(std::int32_t i) {
    // The list does not wrap: Left on the first car asks for -1 and is dropped here, as is Right
    // on the last one.
    if (i == carIndex || i < 0 || i >= CarCount()) return;
    // The loader takes no new car while one loads; the list waits with it.
    if (loadCar && loadCar->IsCarLoading) return;
    // The index and the key change before their refreshes below, because Locked reads carIndex and
    // the counter reads carindexinfo. Both already describe the new car while it is still loading.
    carIndex = i;
    const std::string id = CarIdAt(i);
    if (loadCar) loadCar->Load(id, true, [this] { OnCarLoaded(); });
    carindexinfo = "carIndex" + std::to_string(i);
    RefreshVideoCounter();
    RefreshBuyLock();
    Log::Info("carIndex:" + std::to_string(i) + "   carName:" + id + "   carindexinfo:" + carindexinfo);
}

void Autoshow::OnCarLoaded() {
    Car* car = loadCar ? loadCar->car : nullptr;
    if (!car) return;
    // Only shown: no input, no wheel rays, its body carried by the turntable.
    if (car->controller) car->controller->onlyView = true;
    // The front wheels steered, as a car stands in a showroom.
    if (auto* tuning = dynamic_cast<CarTuningNew*>(car->tuning))
        for (size_t w = 0; w < 2; ++w)
            if (Object* root = tuning->wheelsRoot[w].Get()) {
                root->SetLocalEulerAngles({0, -20, 0});
                // The wheel's own steering is what the car's dynamics draw each frame.
                if (auto* wheel = root->GetComponent<Wheel>()) wheel->steerAngle = -20;
            }
    if (carInfo && car->upgrade) carInfo->ShowCar(*car->upgrade);
    if (priceText) priceText->text = std::to_string(car->price);
}

void Autoshow::BuyClicked() {
    if (!loadCar || loadCar->IsCarLoading || !loadCar->car || !dialogs) return;
    // Nothing is paid here: Purchase runs from the dialog's callback, which is why it checks the
    // loaded car again.
    dialogs->ShowYesNo(GaragePurchase::WithValue(Translate::Get("buyCar"), loadCar->car->price), [this] { Purchase(); },
                       nullptr);
}

std::int32_t Autoshow::FirstFreePlace() {
    if (!PlayerData::data) return -1;
    // An empty name marks a free place, and the result is its index: with only the first place
    // taken it is 1. -1 stands for a full garage as well as for absent player data.
    const auto& places = PlayerData::data->garagePlace;
    auto free = std::find(places.begin(), places.end(), std::string());
    return free == places.end() ? -1 : std::int32_t(free - places.begin());
}

void Autoshow::Purchase() {
    if (!loadCar || !loadCar->car || !loadCar->loadedCarObject) return;
    // The place is looked for before the money is taken, so a full garage costs the player
    // nothing.
    std::int32_t place = FirstFreePlace();
    if (place < 0) {
        if (dialogs) dialogs->ShowMessage(Translate::Get("noEmptyPlaces"), nullptr);
        return;
    }
    if (!PlayerData::Purchase(loadCar->car->price)) {
        if (dialogs) dialogs->ShowMessage(Translate::Get("noMoney"), nullptr);
        return;
    }
    GiveCar(place, loadCar->loadedCarObject->Name());
}

// Expects a place from FirstFreePlace that is not negative; that also guarantees PlayerData::data
// exists, which is not checked here. The place is filled and made current before the garage level
// is requested.
void Autoshow::GiveCar(std::int32_t place, const std::string& carId) {
    PlayerData::data->garagePlace[size_t(place)] = carId;
    PlayerData::data->curPlace = place;
    if (buyCarSound) buyCarSound->Play();
    if (game) game->LoadLevel("garage", nullptr);
}

void Autoshow::BuyLookVideoClicked() {
    if (!loadCar || loadCar->IsCarLoading || !loadCar->loadedCarObject) return;
    // The reward belongs to the car on screen when the video was asked for.
    const std::string key = carindexinfo;
    // Copied along with the key, since the callback may run after ShowCar has changed the
    // selection and the loaded object.
    const std::string carId = loadCar->loadedCarObject->Name();
    Publisher::ShowRewardVideo(kRewardVideo, [this, key, carId] {
        // Counts videos per car: the first finds 0 and stores 1, the second finds 1, resets the
        // count to 0 and goes on to hand over the car.
        int n = Preferences::GetInt(key, 0);
        if (n <= 0) {
            Preferences::SetInt(key, n + 1);
        } else {
            Preferences::SetInt(key, 0);
            std::int32_t place = FirstFreePlace();
            if (place >= 0) {
                Log::Info("Name:" + carId + "  i:" + std::to_string(place));
                GiveCar(place, carId);
            } else if (dialogs) {
                dialogs->ShowMessage(Translate::Get("noEmptyPlaces"), nullptr);
            }
        }
        // Reads carindexinfo rather than the captured key, so the label stays with the car
        // selected now, even if the reward was for another.
        RefreshVideoCounter();
    });
}

void Autoshow::GarageClicked() {
    // Only the first place is tested: while it is empty the garage does not open. The test for an
    // empty list has to come before the access to element 0.
    if (PlayerData::data && !PlayerData::data->garagePlace.empty() && !PlayerData::data->garagePlace[0].empty() && game)
        game->LoadLevel("garage", nullptr);
}

void Autoshow::RefreshVideoCounter() {
    if (LookVideoText) LookVideoText->text = std::to_string(Preferences::GetInt(carindexinfo, 0)) + "/2";
}

// A car opens on reaching its level, not after it: one that opens at 3 is locked at level 2 and
// free at 3.
bool Autoshow::Locked() const { return OpensAtLevel(CarIdAt(carIndex)) > RacerLevel::CurrentLevel(); }

void Autoshow::RefreshBuyLock() {
    if (!buyLock) return;
    bool locked = Locked();
    buyLock->SetActive(locked);
    if (locked && buyLockText)
        buyLockText->text = std::to_string(OpensAtLevel(CarIdAt(carIndex))) + " 级解锁";
}

void Autoshow::Keys() {
    const bool showing = dialogs && dialogs->showing;
    // The key that answered a question does not also act on the screen behind it.
    const bool justAnswered = shownLastFrame_;
    // Stored ahead of the returns below; if one of them skipped it, the next frame would compare
    // with an outdated state.
    shownLastFrame_ = showing;
    // Enter in one frame sets the flag and the next frame opens the question. The flag is cleared
    // even when another dialog has appeared meanwhile, so the request is dropped rather than asked
    // later.
    if (buyNextFrame_) {
        buyNextFrame_ = false;
        if (!showing) BuyClicked();
        return;
    }
    if (showing) {
        // Enter is the dialog's own; Escape answers no.
        if (Input::GetKeyDown(Key::Escape) && dialogs->type == Dialogs::DialogType::YesNo && dialogs->buttonNo)
            dialogs->buttonNo->onClick.Invoke();
        return;
    }
    // The screen's keys also rest while an ad is shown or a level loads, so they cannot change the
    // car or request another level then.
    if (justAnswered || Publisher::IsShowingAd() || (game && game->isLevelLoading)) return;
    if (Input::GetKeyDown(Key::Left)) ShowCar(carIndex - 1);
    if (Input::GetKeyDown(Key::Right)) ShowCar(carIndex + 1);
    // Asked on the next frame, so the same Enter does not also answer yes.
    if (Input::GetKeyDown(Key::Return) && !Locked()) buyNextFrame_ = true;
    if (Input::GetKeyDown(Key::Escape)) GarageClicked();
}
