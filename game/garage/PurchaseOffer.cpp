/*
 * Carries an offer from the buttons to the saved files. Show binds a copy of the offer to both
 * buttons; Buy asks and takes the money, BuyByVideo waits for the reward, and both end in Bought.
 * The offer's callbacks run in a fixed order there: store before the car file is written, then
 * after the controls are hidden.
 */
#include "game/garage/PurchaseOffer.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/services/Publisher.h"
#include "engine/ui/Button.h"
#include "game/car/components/CarSaveNew.h"
#include "game/records/PlayerData.h"
#include "game/shell/Dialogs.h"
#include "game/shell/Translate.h"

using namespace engine;

std::string GaragePurchase::WithValue(const std::string& text, std::int32_t value) {
    std::string out = text;
    // Replaces the first VALUE only: "Pay VALUE?" with 500 becomes "Pay 500?". Text without it is
    // returned unchanged.
    if (auto at = out.find("VALUE"); at != std::string::npos) out.replace(at, 5, std::to_string(value));
    return out;
}

void GaragePurchase::Show(const PurchaseOffer& offer, bool changed) {
    if (setPriceText) setPriceText(offer.price);
    if (buyButton) {
        buyButton->onClick.RemoveAllListeners();
        // The offer is captured by value because the caller's copy is usually a local that is gone
        // before the click.
        buyButton->onClick.AddListener([this, offer] { Buy(offer); });
        buyButton->GetObject()->SetActive(changed);
    }
    if (buyVideoButton) {
        buyVideoButton->onClick.RemoveAllListeners();
        if (!offer.rewardVideoId.empty())
            buyVideoButton->onClick.AddListener([this, offer] { BuyByVideo(offer); });
    }
    if (priceObj) priceObj->SetActive(changed);
}

// The video button is left as it is; the menus switch it themselves.
void GaragePurchase::Hide() {
    if (buyButton) buyButton->GetObject()->SetActive(false);
    if (priceObj) priceObj->SetActive(false);
}

void GaragePurchase::Buy(const PurchaseOffer& offer) {
    if (!dialogs) return;
    dialogs->ShowYesNo(WithValue(Translate::Get(offer.dialogKey), offer.price),
                       [this, offer] {
                           // A refused payment ends here, before anything is stored.
                           if (!PlayerData::Purchase(offer.price)) {
                               dialogs->ShowMessage(Translate::Get("noMoney"), nullptr);
                               return;
                           }
                           Bought(offer);
                       },
                       nullptr);
}

void GaragePurchase::BuyByVideo(const PurchaseOffer& offer) {
    Publisher::ShowRewardVideo(offer.rewardVideoId, [this, offer] { Bought(offer); });
}

void GaragePurchase::Bought(const PurchaseOffer& offer) {
    // Must precede SaveToFile, or the file would miss the part just bought.
    if (offer.store) offer.store();
    if (CarSaveNew* save = carStore ? carStore() : nullptr) save->SaveToFile();
    // The money reaches the profile file right after the part reaches the car file.
    PlayerData::Save(true);
    Hide();
    if (setMoneyText) setMoneyText();
    if (offer.sound) offer.sound->Play();
    // Runs after Hide, so a menu can put up a new offer without having it hidden again.
    if (offer.then) offer.then();
}
