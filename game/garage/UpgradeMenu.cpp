/*
 * Sells and buys back upgrade elements and tunes gear ratios on the garage car. For a part, the
 * list selection leads to PurchaseUpgrade, which previews the ratings and lets ShowOwned put up
 * either a buy or a sell offer. The gear tool works differently: its sliders are the source, and
 * UpdateUpgrade copies them to the car, compares them with the defaults and the record, and
 * redraws the chart. toolShown_ tells which of the two modes is on, and offerEl_ at -1 means that
 * no element is on offer. StartUpgrade must run after a car load, because the gear loops depend on
 * gearsCount.
 */
#include "game/garage/UpgradeMenu.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/vehicle/Axles.h"
#include "engine/vehicle/Drivetrain.h"
#include "engine/vehicle/Wheel.h"
#include "game/car/Car.h"
#include "game/car/components/CarSaveNew.h"
#include "game/garage/CameraAnimation.h"
#include "game/garage/CarInfo.h"
#include "game/garage/CarViewCamera.h"
#include "game/garage/GarageMain.h"
#include "game/garage/HorizontalList.h"
#include "game/garage/SliderValue.h"
#include "game/records/Price.h"
#include "game/records/PlayerData.h"
#include "game/shell/Dialogs.h"
#include "game/shell/Translate.h"

#include <algorithm>

using namespace engine;

namespace {
template <class T>
void Show(const Ref<T>& c, bool on) {
    if (c) c->GetObject()->SetActive(on);
}
void Show(const Ref<Object>& o, bool on) {
    if (o) o->SetActive(on);
}
// Counts the parts sold element by element. GearRatios lies beyond them: it has a name but no list
// key, and UpgradeAllCar does not touch it.
constexpr int kElementParts = 9;
} // namespace

// --- names and prices ---

const char* UpgradeMenu::PartKey(Part p) {
    static const char* keys[] = {"engine", "engineBlock", "transmission", "suspension", "nitro",
                                 "tires",  "brakes",      "mass",         "turbo"};
    int i = int(p);
    return i >= 0 && i < kElementParts ? keys[i] : "";
}

const char* UpgradeMenu::PartName(Part p) {
    static const char* names[] = {"Engine", "EngineBlock", "Transmission", "Suspension", "Nitro",
                                  "Tires",  "Brakes",      "Mass",         "Turbo",      "GearRatios"};
    int i = int(p);
    return i >= 0 && i <= int(Part::GearRatios) ? names[i] : "";
}

std::int32_t UpgradeMenu::BuyPrice(Part p, std::int32_t el) const {
    // Without a car the price factor is 1, which leaves the plain price.
    return Price::UpgradeBuyPrice(int(p), el, garage && garage->car ? garage->car->priceKoef() : 1.f);
}

std::int32_t UpgradeMenu::SellPrice(Part p, std::int32_t el) const {
    return Price::UpgradeSellPrice(int(p), el, garage && garage->car ? garage->car->priceKoef() : 1.f);
}

std::int32_t UpgradeMenu::GearRatiosPrice() const {
    return Price::Scaled(Price::gearRatios, garage && garage->car ? garage->car->priceKoef() : 1.f);
}

CarUpgrade* UpgradeMenu::Upgrade() const { return garage && garage->car ? garage->car->upgrade : nullptr; }

// --- after each car load ---

void UpgradeMenu::StartUpgrade() {
    Car* car = garage ? garage->car : nullptr;
    if (!car) return;
    if (car->axles)
        if (Wheel* w = car->axles->Corners().rearLeft) wheelRadius = w->radius;
    // Two of the drivetrain's gears get no row: a count of 7 asks for 5 rows, and a count of 1 is
    // held at 0 instead of going negative. The upper limit keeps the index inside the row arrays.
    gearsCount = car->drivetrain ? std::clamp<std::int32_t>(car->drivetrain->GearCount() - 2, 0, kGears) : 0;
    if (chart) chart->ShowLines(gearsCount);
    Show(finalDriveApply, false);
    for (size_t i = 0; i < kGears; ++i) {
        bool forward = std::int32_t(i) < gearsCount;
        Show(gearRows[i], forward);
        Show(gearRatiosSliders[i], forward);
        Show(gearRatiosFields[i], forward);
        // Apply buttons start hidden, and UpdateUpgrade shows them once a typed value differs from
        // its slider.
        Show(gearRatiosApply[i], false);
    }
}

// --- the parts ---

void UpgradeMenu::OpenPart(Part p) {
    if (!garage || !garage->list || !Upgrade()) return;
    HorizontalList& list = *garage->list;
    list.Load(Translate::Get(PartKey(p)));
    list.Activate(true);
    ActivateGearRatiosTool(false);
    // The element already selected is offered by hand, since the listener added below hears later
    // changes only.
    PurchaseUpgrade(p, list.selected());
    list.onChanged.AddListener([this, p](std::int32_t el) { PurchaseUpgrade(p, el); });
}

void UpgradeMenu::ShowStatPanel(bool show) {
    CarInfo* info = garage ? garage->carInfo.Get() : nullptr;
    if (!info) return;
    info->Activate(show);
    auto* rt = info->GetObject()->GetComponent<RectTransform>();
    if (!rt) return;
    // The flag makes repeated calls harmless: a second show would otherwise store the moved
    // position as the home position, and the panel could not return.
    if (show && !statPanelMoved_) {
        statPanelHome_ = rt->anchoredPosition;
        rt->anchoredPosition = statPanelPosition;
        statPanelMoved_ = true;
    } else if (!show && statPanelMoved_) {
        rt->anchoredPosition = statPanelHome_;
        statPanelMoved_ = false;
    }
}

// Finds the effect of an element by flipping it on the real car, reading the ratings and flipping
// it back. For an owned element the second set of numbers is therefore the car after selling it.
void UpgradeMenu::StatPreview(Part p, std::int32_t el) {
    CarUpgrade* u = Upgrade();
    CarInfo* info = garage->carInfo.Get();
    if (!u || !info) return;
    struct Ratings {
        float topSpeed, acceleration, handling, power, weight;
    };
    auto read = [u] { return Ratings{u->TopSpeed(), u->Acceleration(), u->Handling(), u->Power(), u->Weight()}; };
    bool owned = u->GetPart(p, el);
    Ratings before = read();
    u->SetPart(p, el, !owned);
    Ratings after = read();
    // Puts the true ownership back before anything is displayed; leaving this out would give away
    // or remove the element.
    u->SetPart(p, el, owned);
    info->SetTopSpeed(before.topSpeed, after.topSpeed);
    info->SetAcceleration(before.acceleration, after.acceleration);
    info->SetHandling(before.handling, after.handling);
    info->SetPower(before.power, after.power);
    info->SetWeight(before.weight, after.weight);
    if (Drivetrain* d = u->FindDrivetrain()) info->SetDrive(d->driveType);
}

void UpgradeMenu::PurchaseUpgrade(Part p, std::int32_t el) {
    CarUpgrade* u = Upgrade();
    if (!u) return;
    if (garage->viewCam) garage->viewCam->AnimateCamera(CameraAnimation::upgradeActiveVP);
    // Remembered so that RefreshOffer can show the same element again after it is bought or sold.
    offerPart_ = p;
    offerEl_ = el;
    ShowStatPanel(true);
    StatPreview(p, el);
    ShowOwned(u->GetPart(p, el), p, el);
}

// Does nothing outside the upgrade menu, in the gear tool or after Leave, so a purchase that
// finishes late cannot reopen the panel.
void UpgradeMenu::RefreshOffer() {
    if (garage->inUpgrade && !toolShown_ && offerEl_ >= 0) PurchaseUpgrade(offerPart_, offerEl_);
}

// Puts up one of two states: buy and video buttons with the buying price, or the sell button with
// the selling price.
void UpgradeMenu::ShowOwned(bool owned, Part p, std::int32_t el) {
    PurchaseOffer offer;
    offer.price = BuyPrice(p, el);
    offer.dialogKey = "buyUpgrade";
    offer.rewardVideoId = kRewardVideo;
    offer.sound = garage->buySound.Get();
    offer.store = [this, p, el] {
        Log::Info(std::string("P:") + PartName(p) + "  el" + std::to_string(el));
        // The element is fitted to the car first, because SavePartUpgrade then records the part as
        // the car has it.
        if (CarUpgrade* u = Upgrade()) u->SetPart(p, el, true);
        if (garage->car && garage->car->save) garage->car->save->SavePartUpgrade(p);
    };
    // The offer on screen now stands for an owned element.
    offer.then = [this] { RefreshOffer(); };
    garage->purchase.Show(offer, !owned);
    Show(garage->buyVideoButton, !owned);
    // Has to follow purchase.Show, which has just written the buying price and hidden the price
    // for an owned element.
    if (owned) {
        garage->SetPriceText(SellPrice(p, el));
        Show(garage->priceText, true);
    }
    if (Button* sell = garage->sellButton.Get()) {
        sell->onClick.RemoveAllListeners();
        sell->onClick.AddListener([this, p, el] { Sell(p, el); });
        sell->GetObject()->SetActive(owned);
    }
}

void UpgradeMenu::Sell(Part p, std::int32_t el) {
    if (!garage->dialogs) return;
    // Worked out once and handed to SellConfirmed, so the sum paid is the one the question named.
    std::int32_t price = SellPrice(p, el);
    garage->dialogs->ShowYesNo(GaragePurchase::WithValue(Translate::Get("sellUpgrade"), price),
                               [this, p, el, price] { SellConfirmed(p, el, price); }, nullptr);
}

void UpgradeMenu::SellConfirmed(Part p, std::int32_t el, std::int32_t price) {
    CarUpgrade* u = Upgrade();
    // Ownership is checked again at the answer, so an element that is already gone is not paid for
    // a second time.
    if (!u || !u->GetPart(p, el)) return;
    // A negative price turns the purchase into a payment to the player.
    PlayerData::Purchase(-price);
    u->SetPart(p, el, false);
    if (CarSaveNew* save = garage->car->save) {
        // The same order as a purchase: record, car file, then profile.
        save->SavePartUpgrade(p);
        save->SaveToFile();
    }
    PlayerData::Save(true);
    garage->SetMoneyText();
    if (garage->sellSound) garage->sellSound->Play();
    RefreshOffer();
}

// Fits and saves every element of the nine element parts without taking money. UpdateUpgrade calls
// it on F9, in builds without NDEBUG.
void UpgradeMenu::UpgradeAllCar() {
    CarUpgrade* u = Upgrade();
    if (!u) return;
    for (int p = 0; p < kElementParts; ++p)
        for (int el = 0; el < CarUpgrade::kElementCounts[size_t(p)]; ++el) u->SetPart(Part(p), el, true);
    if (CarSaveNew* save = garage->car->save) {
        for (int p = 0; p < kElementParts; ++p) save->SavePartUpgrade(Part(p));
        save->SaveToFile();
    }
    RefreshOffer();
}

// --- the gear-ratio tool ---

void UpgradeMenu::UpgradeGearRatios() {
    Car* car = garage ? garage->car : nullptr;
    if (!car || !car->save || !car->upgrade) return;
    ShowStatPanel(false);
    if (garage->viewCam) garage->viewCam->AnimateCamera(CameraAnimation::upgradeActiveVP);
    if (garage->list) garage->list->Activate(false);
    car->save->LoadPartUpgrade(Part::GearRatios); // unbought edits are dropped
    ActivateGearRatiosTool(true);
    // Forgets the element on offer, so returning from this tool does not bring back an old one.
    offerEl_ = -1;
    // Needs the recorded ratios loaded above, since it copies the car's current values into the
    // sliders.
    SetGearRatios();
    Show(garage->sellButton, false);
    Show(garage->buyVideoButton, false);
    // This offer has no reward video, so Show leaves the video button without an action. It needs
    // no closing step either, because UpdateUpgrade keeps comparing the ratios with the record.
    PurchaseOffer offer;
    offer.price = GearRatiosPrice();
    offer.dialogKey = "buyUpgrade";
    offer.sound = garage->buySound.Get();
    offer.store = [this] {
        Log::Info("P:GearRatios");
        if (garage->car && garage->car->save) garage->car->save->SavePartUpgrade(Part::GearRatios);
    };
    if (garage->sellButton) garage->sellButton->onClick.RemoveAllListeners();
    garage->purchase.Show(offer, false); // the buy button follows the edits
}

void UpgradeMenu::ActivateGearRatiosTool(bool a) {
    toolShown_ = a;
    Show(gearRatiosRoot, a);
    // Hiding is all that is done here; when the tool opens, UpdateUpgrade decides whether there is
    // anything to reset.
    if (!a) Show(resetButton, false);
}

void UpgradeMenu::SetSliders(float finalDrive, const std::array<float, kGears>& gears) {
    auto set = [](Slider* s, InputField* f, float v) {
        if (!s) return;
        s->SetValue(v);
        // The text is made from the slider's value after setting, not from v, so field and slider
        // agree even if the slider limits the number.
        if (f) f->SetText(SliderValue::Format(s->Value()));
    };
    set(finalDriveSlider.Get(), finalDriveField.Get(), finalDrive);
    for (size_t i = 0; i < kGears && std::int32_t(i) < gearsCount; ++i)
        set(gearRatiosSliders[i].Get(), gearRatiosFields[i].Get(), gears[i]);
}

void UpgradeMenu::SetGearRatios() {
    CarUpgrade* u = Upgrade();
    if (!u) return;
    std::array<float, kGears> gears{};
    // Copies no more than both sides hold; gears the car has no ratio for stay 0.
    std::copy_n(u->gearRatios.begin(), std::min(u->gearRatios.size(), kGears), gears.begin());
    SetSliders(u->finalDriveRatio, gears);
}

// Moves the sliders only. The next UpdateUpgrade carries the defaults to the car and offers them
// for sale if they differ from the record.
void UpgradeMenu::ResetGearRatios() {
    CarUpgrade* u = Upgrade();
    if (!u) return;
    std::array<float, kGears> gears{};
    for (size_t i = 0; i < kGears; ++i) gears[i] = u->GetDefaultGearRatio(int(i));
    SetSliders(u->finalDriveDefault, gears);
}

// Compares exactly, without a tolerance. The caller must make sure that an upgrade exists and that
// both ratio lists hold at least gearsCount values.
bool UpgradeMenu::GearsDifferFrom(float finalDrive, const float* gears) const {
    CarUpgrade* u = Upgrade();
    if (u->finalDriveRatio != finalDrive) return true;
    for (std::int32_t i = 0; i < gearsCount; ++i)
        if (u->gearRatios[size_t(i)] != gears[i]) return true;
    return false;
}

// One pass runs from typed text and sliders to the car, then to the buttons, then to the chart.
// The order matters, because the later steps read the ratios written by the earlier ones.
void UpgradeMenu::UpdateUpgrade() {
#ifndef NDEBUG
    if (garage && garage->inUpgrade && Input::GetKeyDown(Key::F9)) UpgradeAllCar();
#endif
    CarUpgrade* u = Upgrade();
    if (!toolShown_ || !u) return;
    auto applyShown = [](const Ref<Object>& apply, const Ref<InputField>& field, const Ref<Slider>& slider) {
        // Compares text, not numbers: with the slider at 3.5 the field "3.5" hides the button,
        // while "3.50" shows it.
        if (apply && field && slider) apply->SetActive(field->GetText() != SliderValue::Format(slider->Value()));
    };
    applyShown(finalDriveApply, finalDriveField, finalDriveSlider);
    for (size_t i = 0; std::int32_t(i) < gearsCount; ++i)
        applyShown(gearRatiosApply[i], gearRatiosFields[i], gearRatiosSliders[i]);

    if (finalDriveSlider) u->finalDriveRatio = finalDriveSlider->Value();
    // Grows a short list and never shrinks a long one, so the indexing below and in
    // GearsDifferFrom stays in range.
    u->gearRatios.resize(std::max(u->gearRatios.size(), kGears), 0.f);
    for (size_t i = 0; std::int32_t(i) < gearsCount; ++i)
        if (gearRatiosSliders[i]) u->gearRatios[i] = gearRatiosSliders[i]->Value();

    std::array<float, kGears> defaults{};
    for (size_t i = 0; i < kGears; ++i) defaults[i] = u->GetDefaultGearRatio(int(i));
    // Measured against the defaults for the reset button; the buy button below is measured against
    // the record. Default ratios can thus still be for sale when the record holds others.
    resetActiveState = GearsDifferFrom(u->finalDriveDefault, defaults.data());
    Show(resetButton, resetActiveState);

    if (const CarData* record = garage->car->save ? garage->car->save->data.get() : nullptr) {
        std::array<float, kGears> stored{};
        std::copy_n(record->gearRatios.begin(), std::min(record->gearRatios.size(), kGears), stored.begin());
        bool changed = GearsDifferFrom(record->finalDriveRatio, stored.data());
        Show(garage->buyButton, changed);
        Show(garage->priceText, changed);
    }
    SetGearsTable();
}

GearMaths UpgradeMenu::Maths() const {
    CarUpgrade* u = Upgrade();
    // Passes a span over the car's ratios, or a final drive of 0 and no ratios when there is no
    // upgrade.
    return {wheelRadius, u ? u->finalDriveRatio : 0.f, u ? std::span<const float>(u->gearRatios) : std::span<const float>()};
}

float UpgradeMenu::SpeedFromRPM(float rpm, std::int32_t gear) const { return Maths().SpeedFromRPM(rpm, gear); }
float UpgradeMenu::RPMFromSpeed(float speed, std::int32_t gear) const { return Maths().RPMFromSpeed(speed, gear); }

void UpgradeMenu::SetGearsTable() {
    Drivetrain* d = garage && garage->car ? garage->car->drivetrain : nullptr;
    if (!chart || !d) return;
    chart->Draw(Maths(), gearsCount, d->maxRPM, d->shiftUpRPM);
}

// --- leaving ---

void UpgradeMenu::Leave() {
    if (!garage) return;
    if (garage->list) garage->list->Activate(false);
    Show(garage->priceText, false);
    Show(garage->buyButton, false);
    Show(garage->sellButton, false);
    Show(garage->buyVideoButton, false);
    ActivateGearRatiosTool(false);
    ShowStatPanel(false);
    // With no element on offer, a later RefreshOffer returns without showing anything.
    offerEl_ = -1;
}
