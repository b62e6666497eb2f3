#pragma once
// The purchase steps every garage menu shares. A menu shows its offer with the price, the
// dialog key, what to store and the reward video; the buy button asks, takes the money and
// stores, the video button stores without money. After a purchase the car file is written and
// then the profile is saved locally at once, so a crash can at worst leave a bought part in the
// car file with the money not yet taken.
#include "engine/core/Ref.h"

#include <cstdint>
#include <functional>
#include <string>

namespace engine {
class AudioSource;
class Button;
class Object;
} // namespace engine
class CarSaveNew;
class Dialogs;

struct PurchaseOffer {
    std::int32_t price = 0;
    std::string dialogKey;          // its text takes the price for "VALUE"
    std::function<void()> store;    // copies the bought part from the car's components into its record
    std::string rewardVideoId;      // empty: no video for this offer
    engine::AudioSource* sound = nullptr; // played after a purchase (buySound, or paintSound in the paint menu)
    std::function<void()> then;     // optional, last: the menu shows what the purchase changed
};

class GaragePurchase {
public:
    engine::Ref<engine::Button> buyButton, buyVideoButton;
    engine::Ref<engine::Object> priceObj; // shown exactly when the buy button is
    engine::Ref<Dialogs> dialogs;
    std::function<CarSaveNew*()> carStore;
    std::function<void(std::int32_t)> setPriceText;
    std::function<void()> setMoneyText;

    // Shows the price, and the buy button when `changed` (the car on screen differs from its
    // record, or the element is not owned). Drops the buttons' earlier actions either way.
    void Show(const PurchaseOffer& offer, bool changed);
    void Hide();
    // The yes/no question; yes takes the money and stores, or says "noMoney".
    void Buy(const PurchaseOffer& offer);
    void BuyByVideo(const PurchaseOffer& offer);
    // The steps after the money is taken (or the video watched).
    void Bought(const PurchaseOffer& offer);

    static std::string WithValue(const std::string& text, std::int32_t value);
};
