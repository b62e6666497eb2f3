/*
 * Drives the tuning menu: body parts and exhaust tips are chosen on the drum, the other settings
 * with sliders. Each entry passes through TuningPartClicked, which reloads the stored tuning and
 * shows the right controls, and then applies its current choice once so that car and offer agree
 * from the start. Later changes go straight onto the car and are compared with the stored data to
 * decide whether there is something to buy. Only the offer's store step saves them; opening
 * another entry or calling Leave loads the stored tuning again.
 */
#include "game/garage/GarageTuning.h"

#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "game/car/Car.h"
#include "game/car/components/CarExhaustTips.h"
#include "game/car/components/CarSaveNew.h"
#include "game/garage/CameraAnimation.h"
#include "game/garage/CarViewCamera.h"
#include "game/garage/GarageMain.h"
#include "game/garage/HorizontalList.h"
#include "game/garage/TuningSliders.h"
#include "game/records/CarData.h"
#include "game/records/Price.h"
#include "game/shell/Translate.h"

using namespace engine;
namespace sliders = tuning_sliders;

namespace {
void Show(const Ref<Object>& o, bool on) {
    if (o) o->SetActive(on);
}
void Show(const Ref<Slider>& s, bool on) {
    if (s) s->GetObject()->SetActive(on);
}

// The drum's body parts: the variant on the car, the stored one, and how to show another.
int& Current(CarTuningNew& t, GarageTuning::Part p) {
    using P = GarageTuning::Part;
    switch (p) {
    case P::RearBumper: return t.rearBumper;
    case P::Hood: return t.hood;
    case P::Skirt: return t.skirt;
    case P::Wing: return t.wing;
    default: return t.frontBumper;
    }
}
std::int32_t StoredVariant(const CarData& d, GarageTuning::Part p) {
    using P = GarageTuning::Part;
    switch (p) {
    case P::RearBumper: return d.rearBumper;
    case P::Hood: return d.hood;
    case P::Skirt: return d.skirt;
    case P::Wing: return d.wing;
    default: return d.frontBumper;
    }
}
void SetVariant(CarTuningNew& t, GarageTuning::Part p, int n) {
    using P = GarageTuning::Part;
    switch (p) {
    case P::RearBumper:
        // The exhaust mounts belong to the bumper: the tips go on again, or fall back to stock.
        t.SetRearBumper(n);
        t.SetExhaustTip(t.exhaustTip);
        t.SetExhaustTipSize(t.exhaustTipSize);
        break;
    case P::Hood: t.SetHood(n); break;
    case P::Skirt: t.SetSkirt(n); break;
    case P::Wing: t.SetWing(n); break;
    default: t.SetFrontBumper(n); break;
    }
}
int VariantCount(const CarTuningNew& t, GarageTuning::Part p) {
    using P = GarageTuning::Part;
    using Kit = CarTuningParts::BodyKit;
    switch (p) {
    case P::RearBumper: return t.VariantCount(Kit::RearBumper);
    case P::Hood: return t.VariantCount(Kit::Hood);
    case P::Skirt: return t.VariantCount(Kit::Skirt);
    case P::Wing: return t.VariantCount(Kit::Wing);
    default: return t.VariantCount(Kit::FrontBumper);
    }
}
// Covers the parts with one fixed view. Wheel setup and brake angle fly by the chosen wheel side
// instead and never reach the default.
const CamViewParameters& PartView(GarageTuning::Part p) {
    using P = GarageTuning::Part;
    switch (p) {
    case P::FrontBumper: return CameraAnimation::bumperFVP;
    case P::RearBumper: return CameraAnimation::bumperRVP;
    case P::Hood: return CameraAnimation::hoodVP;
    case P::Skirt: return CameraAnimation::skirtVP;
    case P::Wing: return CameraAnimation::wingVP;
    case P::ExhaustTip: return CameraAnimation::exhaustTipVP;
    default: return CameraAnimation::clearanceVP;
    }
}
} // namespace

// Null when there is no garage or car, or when the car's tuning is of another type. A non-null
// result therefore also proves that garage and garage->car are set.
CarTuningNew* GarageTuning::Tuning() const {
    return garage && garage->car ? dynamic_cast<CarTuningNew*>(garage->car->tuning) : nullptr;
}

// The saved state that changes are measured against, as opposed to Tuning, which holds what is
// being tried on.
const CarData* GarageTuning::Stored() const {
    return garage && garage->car && garage->car->save ? garage->car->save->data.get() : nullptr;
}

void GarageTuning::Fly(const CamViewParameters& view) const {
    if (garage && garage->viewCam) garage->viewCam->AnimateCamera(view);
}

void GarageTuning::ShowVideoButton(bool show) const {
    if (garage && garage->buyVideoButton) garage->buyVideoButton->GetObject()->SetActive(show);
}

// --- opening an entry ---

void GarageTuning::TuningPartClicked(Part part) {
    if (!garage) return;
    if (part != Part::WheelsSetup && part != Part::BrakesAngle) Fly(PartView(part));
    // Drops what was tried in the previous entry and not bought. It must come before the sliders
    // are set below, or they would start from the discarded values.
    if (garage->car && garage->car->save) garage->car->save->LoadTuning();
    CarTuningNew* t = Tuning();
    Show(exhaustTipSizeSlider, part == Part::ExhaustTip);
    Show(clearanceSetup, part == Part::Clearance);
    Show(wheelsSetup, part == Part::WheelsSetup);
    Show(brakesAngle, part == Part::BrakesAngle);
    // The wheel-side toggle is useful only where front and rear are set separately.
    Show(garage->wheelsSideObj, part == Part::WheelsSetup || part == Part::BrakesAngle);
    if (!t) return;
    sliders::Reset(exhaustTipSizeSlider.Get(), t->exhaustTipSize);
    sliders::Reset(clearanceSlider.Get(), t->clearance);
    sliders::Reset(clearanceAngleSlider.Get(), t->clearanceAngle);
    sliders::Reset(trackWidthFrontSlider.Get(), t->wheelsTrackWidthFront);
    sliders::Reset(trackWidthRearSlider.Get(), t->wheelsTrackWidthRear);
    sliders::Reset(camberFrontSlider.Get(), t->wheelsCamberFront);
    sliders::Reset(camberRearSlider.Get(), t->wheelsCamberRear);
    sliders::Reset(brakesAngleFrontSlider.Get(), t->brakesAngleFront);
    sliders::Reset(brakesAngleRearSlider.Get(), t->brakesAngleRear);
}

// --- the offer ---

void GarageTuning::PurchaseTuning(std::int32_t price, bool changed) {
    if (!garage || !garage->car) return;
    PurchaseOffer offer;
    offer.price = Price::Scaled(price, garage->car->priceKoef());
    offer.dialogKey = "buyTuning";
    CarSaveNew* save = garage->car->save;
    // The save is captured as a pointer when the offer is made, so the purchase is stored for the
    // car that was on show then.
    offer.store = [save] {
        if (save) save->SaveTuning();
    };
    offer.rewardVideoId = "MyAdID_Video_52";
    offer.sound = garage->buySound.Get();
    garage->purchase.Show(offer, changed);
    ShowVideoButton(changed);
}

// --- body part variants ---

void GarageTuning::BodyPart(Part part, const std::string& key, std::int32_t listPrice) {
    TuningPartClicked(part);
    CarTuningNew* t = Tuning();
    if (!t || !garage->list) return;
    HorizontalList& list = *garage->list;
    list.LoadIndexed(Translate::Get(key), true, VariantCount(*t, part));
    list.SetSelected(Current(*t, part));
    list.Activate(true);
    // Looks up the car and its stored data on every change instead of holding pointers from the
    // time the entry was opened.
    auto action = [this, part, listPrice](std::int32_t n) {
        CarTuningNew* tuning = Tuning();
        const CarData* stored = Stored();
        if (!tuning || !stored) return;
        SetVariant(*tuning, part, n);
        // Variant 0 costs nothing. With variant 2 stored, choosing 3 asks the list price, choosing
        // 0 asks 0 but still counts as a change, and going back to 2 leaves nothing to buy.
        PurchaseTuning(n != 0 ? listPrice : 0, n != StoredVariant(*stored, part));
    };
    list.onChanged.AddListener(action);
    // The direct call sets up the offer for the starting variant without waiting for the drum to
    // move.
    action(list.selected());
}

void GarageTuning::TuningFrontBumper() { BodyPart(Part::FrontBumper, "frontBumper", Price::frontBumper); }
void GarageTuning::TuningRearBumper() { BodyPart(Part::RearBumper, "rearBumper", Price::rearBumper); }
void GarageTuning::TuningHood() { BodyPart(Part::Hood, "hood", Price::hood); }
void GarageTuning::TuningSkirt() { BodyPart(Part::Skirt, "skirt", Price::skirt); }
void GarageTuning::TuningWing() { BodyPart(Part::Wing, "wing", Price::wing); }

// --- exhaust tips ---

void GarageTuning::ExhaustOffer() {
    CarTuningNew* t = Tuning();
    const CarData* stored = Stored();
    if (!t || !stored || !garage) return;
    // Tip and size are bought together, at one price on every car.
    bool changed = stored->exhaustTip != t->exhaustTip || stored->exhaustTipSize != t->exhaustTipSize;
    PurchaseOffer offer;
    offer.price = Price::ExhaustTipPrice(t->exhaustTip);
    offer.dialogKey = "buyTuning";
    // Tuning gave a result above, so the car is known to exist here.
    CarSaveNew* save = garage->car->save;
    offer.store = [save] {
        if (save) save->SaveTuning();
    };
    offer.sound = garage->buySound.Get();
    garage->purchase.Show(offer, changed);
    // Exhaust tips carry no video reward, so a button left over from another entry has to go.
    ShowVideoButton(false);
}

void GarageTuning::TuningExhaustTip() {
    TuningPartClicked(Part::ExhaustTip);
    CarTuningNew* t = Tuning();
    if (!t || !garage->list) return;
    HorizontalList& list = *garage->list;
    // The drum lists the car's default exhausts together with the tips that fit the present rear
    // bumper, so the count depends on the bumper: two defaults and five tips make seven entries, 0
    // to 6.
    int count = int(t->defaultExhausts.size()) + CarExhaustTips::Count(t->CarName(), t->rearBumper);
    list.LoadIndexed(Translate::Get("exhaustTip"), true, count);
    list.SetSelected(t->exhaustTip);
    list.Activate(true);
    auto action = [this](std::int32_t n) {
        CarTuningNew* tuning = Tuning();
        if (!tuning) return;
        tuning->SetExhaustTip(n);
        // The size is applied again after a change of tip, so the new one takes the size already
        // chosen.
        tuning->SetExhaustTipSize(tuning->exhaustTipSize);
        ExhaustOffer();
    };
    list.onChanged.AddListener(action);
    action(list.selected());
    // The slider changes size alone and renews the same offer, since tip and size share it.
    sliders::Bind(exhaustTipSizeSlider.Get(), [this] {
        CarTuningNew* tuning = Tuning();
        if (!tuning) return;
        tuning->SetExhaustTipSize(sliders::Value(exhaustTipSizeSlider.Get()));
        ExhaustOffer();
    });
}

// --- sliders ---

void GarageTuning::FlyBySide(const CamViewParameters& all, const CamViewParameters& rear, const CamViewParameters& front) {
    if (!garage || !garage->onWheelsSideChanged) return;
    auto& event = *garage->onWheelsSideChanged;
    // Drops the previous entry's listener, which would otherwise send the camera to its own view
    // as well.
    event.RemoveAllListeners();
    auto fly = [this, &all, &rear, &front] {
        CarTuningNew* t = Tuning();
        if (!t) return;
        using Side = CarTuningNew::WheelsSide;
        Fly(t->wheelsSide == Side::All ? all : t->wheelsSide == Side::Rear ? rear : front);
    };
    event.AddListener(fly);
    fly();
}

// Opens an entry that uses sliders in place of the drum. The action reads the sliders, not the
// car, so it may run only after TuningPartClicked has set them.
void GarageTuning::SliderEntry(Part part, std::initializer_list<Slider*> controls,
                               std::function<void(CarTuningNew&, const CarData&)> action) {
    if (garage && garage->list) garage->list->Activate(false);
    TuningPartClicked(part);
    // The action is copied into the listener because the parameter ends with this call, while the
    // sliders keep using it.
    auto run = [this, action] {
        CarTuningNew* t = Tuning();
        const CarData* stored = Stored();
        if (t && stored) action(*t, *stored);
    };
    run();
    for (Slider* s : controls) sliders::Bind(s, run);
}

void GarageTuning::TuningClearance() {
    SliderEntry(Part::Clearance, {clearanceSlider.Get(), clearanceAngleSlider.Get()},
                [this](CarTuningNew& t, const CarData& s) {
                    std::int32_t c = sliders::Value(clearanceSlider.Get()), a = sliders::Value(clearanceAngleSlider.Get());
                    t.SetClearance(c, a);
                    // Moving both sliders back to the stored values withdraws the change: with 10
                    // stored, 12 counts as changed and 10 again does not.
                    PurchaseTuning(Price::clearance, c != s.clearance || a != s.clearanceAngle);
                });
}

void GarageTuning::TuningWheelsSetup() {
    SliderEntry(Part::WheelsSetup,
                {trackWidthFrontSlider.Get(), trackWidthRearSlider.Get(), camberFrontSlider.Get(), camberRearSlider.Get()},
                [this](CarTuningNew& t, const CarData& s) {
                    std::int32_t tf = sliders::Value(trackWidthFrontSlider.Get()), tr = sliders::Value(trackWidthRearSlider.Get());
                    std::int32_t cf = sliders::Value(camberFrontSlider.Get()), cr = sliders::Value(camberRearSlider.Get());
                    t.SetWheelsSetup(tf, tr, cf, cr);
                    // The four values are applied and sold as one setup, so a difference in any of
                    // them asks the same single price.
                    bool changed = tf != s.wheelsTrackWidthFront || tr != s.wheelsTrackWidthRear ||
                                   cf != s.wheelsCamberFront || cr != s.wheelsCamberRear;
                    PurchaseTuning(Price::wheelsSetup, changed);
                });
    // Comes after SliderEntry, which opens the entry without a flight of its own for this part.
    FlyBySide(CameraAnimation::wheelsSetupAllVP, CameraAnimation::wheelsSetupRearVP, CameraAnimation::wheelsSetupFrontVP);
}

void GarageTuning::TuningBrakesAngle() {
    SliderEntry(Part::BrakesAngle, {brakesAngleFrontSlider.Get(), brakesAngleRearSlider.Get()},
                [this](CarTuningNew& t, const CarData& s) {
                    std::int32_t f = sliders::Value(brakesAngleFrontSlider.Get()), r = sliders::Value(brakesAngleRearSlider.Get());
                    t.SetBrakesAngle(f, r);
                    PurchaseTuning(Price::brakesAngle, f != s.brakesAngleFront || r != s.brakesAngleRear);
                });
    FlyBySide(CameraAnimation::brakesAngleAllVP, CameraAnimation::brakesAngleRearVP, CameraAnimation::brakesAngleFrontVP);
}

// --- leaving ---

void GarageTuning::Leave() {
    if (!garage) return;
    if (garage->list) garage->list->Activate(false);
    garage->purchase.Hide();
    ShowVideoButton(false);
    Show(clearanceSetup, false);
    Show(wheelsSetup, false);
    Show(brakesAngle, false);
    Show(garage->wheelsSideObj, false);
    Show(exhaustTipSizeSlider, false);
    if (garage->car && garage->car->save) garage->car->save->LoadTuning();
}
