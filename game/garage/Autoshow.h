#pragma once
// The dealer: one car of the list at a time in its factory state, with its stats and price,
// bought into the first free garage place with money or with two reward videos for that car.
// The list is the buttons under listRoot; each one's picture is named after its car id.
// Desktop keys: Left/Right browse, Enter buys (the question then takes Enter or Escape),
// Escape goes to the garage.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <cstdint>
#include <string>

namespace engine {
class Button;
class AudioSource;
class Object;
class Text;
} // namespace engine
class CarInfo;
class Dialogs;
class Game;
class LoadCar;

class Autoshow : public engine::Component {
public:
    static constexpr const char* kRewardVideo = "55";

    engine::Ref<engine::Object> listRoot;
    engine::Ref<Dialogs> dialogs;
    engine::Ref<CarInfo> carInfo;
    engine::Ref<engine::Text> moneyText, priceText, LookVideoText;
    std::string carindexinfo = "carIndex0";
    engine::Ref<LoadCar> loadCar;
    // Taken out of reach while the shown car loads: it could not be bought yet.
    engine::Ref<engine::Button> buyButton, videoButton;
    Game* game = nullptr;
    std::int32_t carIndex = 0;
    engine::Ref<engine::AudioSource> buyCarSound;
    // Over the buy and video buttons while a car above the player's level is shown, with the
    // level named in its text.
    engine::Ref<engine::Object> buyLock;
    engine::Ref<engine::Text> buyLockText;

    // List button i.
    void ShowCar(std::int32_t i);
    void OnCarLoaded();
    void BuyClicked();
    void Purchase();
    void BuyLookVideoClicked();
    void GarageClicked();

    std::int32_t CarCount() const;
    // The car id of list entry i ("" when there is none).
    std::string CarIdAt(std::int32_t i) const;
    // The racer level at which the car opens (1 for ids outside the catalogue).
    static std::int32_t OpensAtLevel(const std::string& carId);

    void Start() override;
    void Update() override;

private:
    void RefreshVideoCounter();
    void RefreshBuyLock();
    bool Locked() const;
    // The first empty garage place, -1 when the garage is full.
    static std::int32_t FirstFreePlace();
    void GiveCar(std::int32_t place, const std::string& carId);
    void Keys();
    bool shownLastFrame_ = false, buyNextFrame_ = false;
};
