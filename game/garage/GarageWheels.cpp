/*
 * Puts rims, sizes and tyre widths on the garage car as the player browses, and prices the result
 * against the car's record. WheelsSet opens a set and wires the drum, the width slider and the
 * side switch. Drum steps go through drumAction_, which the side switch and the size button run
 * again, since rim, size and side all feed the offer. Drum and slider changes both end in
 * WheelOffer, which hands the garage's purchase a price and a store action. Nothing is saved until
 * that action runs; Leave loads the record back.
 */
#include "game/garage/GarageWheels.h"

#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/car/Car.h"
#include "game/car/components/CarPaint.h"
#include "game/car/components/CarSaveNew.h"
#include "game/car/components/CarTuningNew.h"
#include "game/garage/CameraAnimation.h"
#include "game/garage/CarViewCamera.h"
#include "game/garage/GarageMain.h"
#include "game/garage/HorizontalList.h"
#include "game/garage/TuningSliders.h"
#include "game/records/CarData.h"
#include "game/records/Price.h"
#include "game/shell/Translate.h"

#include <string>

using namespace engine;
namespace sliders = tuning_sliders;

namespace {
void Show(const Ref<Object>& o, bool on) {
    if (o) o->SetActive(on);
}
} // namespace

// Null without a garage or a car, and also when the car's tuning component is of another type.
// Callers take null as nothing to do.
CarTuningNew* GarageWheels::Tuning() const {
    return garage && garage->car ? dynamic_cast<CarTuningNew*>(garage->car->tuning) : nullptr;
}

void GarageWheels::SetInchesText() {
    CarTuningNew* t = Tuning();
    if (!t || !inchesText) return;
    // With the side at All the label shows the rear size, the one SideAction gives both axles.
    inchesText->text = std::to_string(t->wheelsSide == WheelsSide::Front ? t->inchesFront : t->inchesRear) + "\"";
}

void GarageWheels::StartTuning() { SetInchesText(); }

void GarageWheels::Fly(WheelsSide side) const {
    if (!garage || !garage->viewCam) return;
    garage->viewCam->AnimateCamera(side == WheelsSide::Front  ? CameraAnimation::wheelsFrontVP
                                   : side == WheelsSide::Rear ? CameraAnimation::wheelsRearVP
                                                              : CameraAnimation::wheelsAllVP);
}

// --- a wheel set on the drum ---

void GarageWheels::WheelsSet(std::int32_t set) {
    if (!garage) return;
    garage->Touched(set + 1);
    CarTuningNew* t = Tuning();
    if (!t || !garage->list) return;
    HorizontalList& list = *garage->list;
    // Only set 0 has the stock wheel, in row 0, so its numbered rims start at row 1; in the other
    // sets row 0 is already "item 1".
    list.LoadIndexed(Translate::Get("wheels"), set == 0, t->wheelsInPack);
    list.Activate(true);
    Show(inchesObj, true);
    Show(garage->wheelsSideObj, true);
    drumAction_ = [this, set](std::int32_t row) { DrumAction(set, row); };
    // Must follow LoadIndexed and Activate, as both clear the list's listeners. The listener calls
    // the field unchecked, so it must be gone before drumAction_ is emptied.
    list.onChanged.AddListener([this](std::int32_t row) { drumAction_(row); });
    // Loading selects row 0 without raising an event, so the first rim is put on by hand.
    drumAction_(list.selected());
    if (wheelsWidthSlider) {
        sliders::Reset(wheelsWidthSlider.Get(), sliders::Value(wheelsWidthSlider.Get()));
        sliders::Bind(wheelsWidthSlider.Get(), [this] { WidthAction(); });
        wheelsWidthSlider->GetObject()->SetActive(true);
    }
    if (garage->onWheelsSideChanged) {
        garage->onWheelsSideChanged->RemoveAllListeners();
        garage->onWheelsSideChanged->AddListener([this] { SideAction(); });
    }
    SideAction();
}

void GarageWheels::DrumAction(std::int32_t set, std::int32_t row) {
    CarTuningNew* t = Tuning();
    if (!t) return;
    // With 10 wheels in a pack, row 3 of set 2 is wheel 10 × 2 + 3 = 23.
    std::int32_t w = WheelNumber(set, row, t->wheelsInPack);
    t->SetWheels(w);
    // New wheels come with white tyres and keep the callipers' stored colour.
    if (CarPaint* paint = garage->car->paint) {
        paint->SetMaterial(0);
        paint->PaintPart(CarPaint::Part::Wheels, Color::White());
    }
    if (garage->car->save) garage->car->save->LoadPartPaint(CarPaint::Part::Brakes);
    WheelOffer(w);
}

// Moves only the chosen axle's width and passes the other axle's setting back unchanged; All gives
// both the slider's value. The offer is made for the rim already on that axle, the rear one for
// All.
void GarageWheels::WidthAction() {
    CarTuningNew* t = Tuning();
    if (!t) return;
    std::int32_t v = sliders::Value(wheelsWidthSlider.Get());
    switch (t->wheelsSide) {
    case WheelsSide::Front:
        t->SetWheelsWidth(v, t->wheelsWidthRearSetting);
        WheelOffer(t->wheelsFront);
        break;
    case WheelsSide::Rear:
        t->SetWheelsWidth(t->wheelsWidthFrontSetting, v);
        WheelOffer(t->wheelsRear);
        break;
    case WheelsSide::All:
        t->SetWheelsWidth(v, v);
        WheelOffer(t->wheelsRear);
        break;
    }
}

void GarageWheels::SideAction() {
    CarTuningNew* t = Tuning();
    if (!t) return;
    // Both axles take the rear size when the side becomes All.
    t->SetInches(t->wheelsSide == WheelsSide::Front ? t->inchesFront : t->inchesRear);
    SetInchesText();
    // Runs after SetInches, so the offer is priced and compared with the size just set.
    if (drumAction_ && garage->list) drumAction_(garage->list->selected());
    Fly(t->wheelsSide);
    if (wheelsWidthSlider)
        wheelsWidthSlider->SetValue(float(t->wheelsSide == WheelsSide::Front ? t->wheelsWidthFrontSetting
                                                                             : t->wheelsWidthRearSetting));
}

// --- the offer ---

void GarageWheels::WheelOffer(std::int32_t w) {
    CarTuningNew* t = Tuning();
    CarSaveNew* save = garage->car->save;
    if (!t || !save || !save->data) return;
    const CarData& d = *save->data;
    const WheelsSide side = t->wheelsSide;
    // An axle differs by its rim, by its size (stock wheels have none) or by its tyre width.
    bool rear = d.wheelsRear != t->wheelsRear || (w != 0 && d.inchesRear != t->inchesRear) ||
                d.wheelsWidthRear != t->wheelsWidthRearSetting;
    bool front = d.wheelsFront != t->wheelsFront || (w != 0 && d.inchesFront != t->inchesFront) ||
                 d.wheelsWidthFront != t->wheelsWidthFrontSetting;
    // Only the chosen side counts: a front axle that differs shows no offer while the side is
    // Rear, but does under Front or All.
    bool changed = (side != WheelsSide::Front && rear) || (side != WheelsSide::Rear && front);

    std::int32_t inches = side == WheelsSide::Front ? t->inchesFront : t->inchesRear;
    PurchaseOffer offer;
    offer.price = Price::RimsPrice(w, inches, t->inchesMin, garage->car->priceKoef(), side != WheelsSide::All);
    offer.dialogKey = "buyWheels";
    Car* car = garage->car;
    // Side and wheel number are copied, so the action stores what this offer was made for; the car
    // is held by plain pointer and must outlive the offer.
    offer.store = [car, side, w] {
        car->save->SaveWheels(side);
        car->save->SavePartPaint(CarPaint::Part::Wheels);
        // Buying the stock wheel also returns the callipers to their default colour and saves it;
        // with other rims their stored paint is left alone.
        if (w == 0 && car->paint) {
            car->paint->PaintPart(CarPaint::Part::Brakes, car->paint->defaultBrakesColor);
            car->save->SavePartPaint(CarPaint::Part::Brakes);
        }
    };
    offer.rewardVideoId = "MyAdID_Video_53";
    offer.sound = garage->buySound.Get();
    garage->purchase.Show(offer, changed);
    if (garage->buyVideoButton) garage->buyVideoButton->GetObject()->SetActive(changed);
}

// --- rim size ---

void GarageWheels::WheelsInches() {
    CarTuningNew* t = Tuning();
    if (!t) return;
    std::int32_t n = t->wheelsSide == WheelsSide::Front ? t->inchesFront : t->inchesRear;
    // With sizes 15 to 20, 17 becomes 18 and 20 goes round to 15.
    t->SetInches(NextInches(n, t->inchesMin, t->inchesMax));
    SetInchesText();
    if (drumAction_ && garage->list) drumAction_(garage->list->selected());
}

// --- leaving ---

void GarageWheels::Leave() {
    if (!garage) return;
    // Drops the drum's listener too, which has to happen before drumAction_ is cleared below.
    if (garage->list) garage->list->Activate(false);
    garage->purchase.Hide();
    if (garage->buyVideoButton) garage->buyVideoButton->GetObject()->SetActive(false);
    Show(garage->wheelsSideObj, false);
    Show(inchesObj, false);
    if (wheelsWidthSlider) wheelsWidthSlider->GetObject()->SetActive(false);
    drumAction_ = nullptr;
    if (garage->car && garage->car->save) {
        CarSaveNew& save = *garage->car->save;
        save.LoadAllWheels();
        save.LoadPartPaint(CarPaint::Part::Wheels);
        save.LoadPartPaint(CarPaint::Part::Rims);
        save.LoadPartPaint(CarPaint::Part::Brakes);
    }
    // Comes last so that the label is written after the record's wheels are loaded.
    SetInchesText();
}
