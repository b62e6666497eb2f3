/*
 * Tries paint on the garage car and keeps a purchase offer in step with it. A picked part first
 * gets its recorded paint back, then the tools are filled from it and listeners are hooked up;
 * from there an edit paints the car and ends in BuyCheck. BuyCheck lets Changed compare the
 * controls with the save record, then shows or hides the buy controls shared through GarageMain.
 * In this menu the record changes only when an offer's store runs or a reset is confirmed.
 * Listeners hold the part they were made for, so old ones must go before another part is hooked
 * up.
 */
#include "game/garage/PaintMenu.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/car/Car.h"
#include "game/car/components/CarSaveNew.h"
#include "game/garage/CameraAnimation.h"
#include "game/garage/CarViewCamera.h"
#include "game/garage/ColorPick.h"
#include "game/garage/GarageMain.h"
#include "game/garage/MaterialPick.h"
#include "game/garage/RecentColors.h"
#include "game/records/Price.h"
#include "game/shell/Dialogs.h"
#include "game/shell/Translate.h"

#include <cmath>
#include <vector>

using namespace engine;

namespace {
using Part = CarPaint::Part;
using Side = CarTuningParts::WheelsSide;

bool IsWheelPart(Part p) { return p == Part::Wheels || p == Part::Rims || p == Part::Brakes; }

// Colours read back through the picker's hue, saturation and value carry rounding.
bool Same(const Color& a, const Color& b) {
    // Tolerance per channel: 0.5 against 0.5004 counts as the same colour, 0.5 against 0.502 as a
    // change. Alpha is not compared.
    constexpr float eps = 1e-3f;
    return std::abs(a.r - b.r) < eps && std::abs(a.g - b.g) < eps && std::abs(a.b - b.b) < eps;
}

} // namespace

// A non-null result also proves that garage and garage->car are set; several methods below rely on
// that and test only this pointer.
CarPaint* PaintMenu::Paint() const { return garage && garage->car ? garage->car->paint : nullptr; }

Color PaintMenu::Color1() const { return color1Pick ? color1Pick->GetColor() : Color::Black(); }

bool PaintMenu::TakesFinishes(Part p) { return p != Part::Windows && p != Part::Neon && p != Part::Lights; }

// The side matters for wheels, rims and brakes alone; the other parts have one view each.
const CamViewParameters& PaintMenu::View(Part p, Side side) {
    using C = CameraAnimation;
    switch (p) {
    case Part::All: return C::allCarVP;
    case Part::Body: return C::bodyVP;
    case Part::Roof: return C::roofVP;
    case Part::Doors: return C::doorsVP;
    case Part::Trunk: return C::trunkVP;
    case Part::Mirrors: return C::mirrorsVP;
    case Part::Windows: return C::windowVP;
    case Part::Neon: return C::neonVP;
    case Part::Lights: return C::lightsVP;
    case Part::Wing: return C::wingVP;
    case Part::Skirt: return C::skirtVP;
    case Part::Hood: return C::hoodVP;
    case Part::FrontBumper: return C::bumperFVP;
    case Part::RearBumper: return C::bumperRVP;
    case Part::Wheels:
    case Part::Rims:
        return side == Side::Rear ? C::wheelsRearVP : side == Side::Front ? C::wheelsFrontVP : C::wheelsAllVP;
    case Part::Brakes:
        return side == Side::Rear ? C::brakesAngleRearVP : side == Side::Front ? C::brakesAngleFrontVP : C::brakesAngleAllVP;
    }
    return C::paintingVP;
}

std::int32_t PaintMenu::BasePrice(Part p, int material, Side side) {
    if (p == Part::Windows) return Price::windows;
    if (p == Part::Neon) return Price::neon;
    if (p == Part::Lights) return Price::lights;
    // The side is passed on for wheel parts only, so a body part costs the same whatever side was
    // last chosen on the wheels menu.
    return Price::PaintPrice(material, 1.f, IsWheelPart(p) && side != Side::All);
}

// --- start and the menu ---

void PaintMenu::StartPaint() {
    // A new event for each car load, so a neon listener from the previous car's menu cannot fire.
    onNeonTypeChanged = std::make_unique<UIEvent<>>();
    SetNeonText();
    CarSaveNew* save = garage && garage->car ? garage->car->save : nullptr;
    if (!recentColors || !save || !save->data) return;
    CarData& d = *save->data;
    for (const Color& c : {d.lightsColor.color, d.neonColor.color, d.windowColor.color})
        recentColors->AddColor(c);
    // AddColor gives the newest place to the colour added last and drops the oldest when the
    // buttons run out. The list therefore runs from small parts to large ones: the body and
    // whole-car colours come last and stay, while the glass, neon and brake colours fall off
    // first.
    for (const CarData::CarPaint* e :
         {&d.brakesRearPaint, &d.brakesFrontPaint, &d.rimsRearPaint, &d.rimsFrontPaint, &d.wheelsRearPaint,
          &d.wheelsFrontPaint, &d.mirrorsPaint, &d.wingPaint, &d.skirtPaint, &d.rearBumperPaint,
          &d.frontBumperPaint, &d.hoodPaint, &d.trunkPaint, &d.doorsPaint, &d.roofPaint, &d.carBodyPaint,
          &d.allCarPaint})
        recentColors->AddColor(e->color[0]);
}

void PaintMenu::SetNeonText() {
    CarPaint* paint = Paint();
    // Types count from 0 in CarPaint and from 1 on screen, so type 0 reads as 1.
    if (neonTypeText && paint) neonTypeText->text = Translate::Get("neonType") + " " + std::to_string(paint->GetNeonType() + 1);
}

// purchase.Hide leaves the video button alone, so it is switched off separately here. Deactivating
// materialPick and recentColors also drops their listeners, which ends the hooks of the last
// picked part.
void PaintMenu::HideTools() {
    if (garage) {
        garage->purchase.Hide();
        if (garage->buyVideoButton) garage->buyVideoButton->GetObject()->SetActive(false);
        if (garage->wheelsSideObj) garage->wheelsSideObj->SetActive(false);
    }
    if (recentColors) recentColors->Activate(false);
    if (color1Pick) color1Pick->Activate(false);
    if (color2Pick) color2Pick->Activate(false);
    if (materialPick) materialPick->Activate(false);
    if (neonTypeObj) neonTypeObj->SetActive(false);
}

void PaintMenu::ActivatePaintMenu(bool activate) {
    (void)activate; // either way the tools wait for a part to be picked
    HideTools();
}

// --- a part ---

void PaintMenu::PartClicked(Part p) {
    CarPaint* paint = Paint();
    if (!paint || !garage) return;
    if (p == Part::Neon) SetNeonText();
    PaintPartClicked(p, TakesFinishes(p));
    if (p == Part::Neon && onNeonTypeChanged) {
        // Clearing first keeps one listener however often neon is picked; otherwise a type change
        // would run BuyCheck once per earlier pick.
        onNeonTypeChanged->RemoveAllListeners();
        onNeonTypeChanged->AddListener([this, p] { BuyCheck(p); });
    }
    if (IsWheelPart(p)) {
        if (garage->onWheelsSideChanged) {
            garage->onWheelsSideChanged->RemoveAllListeners();
            garage->onWheelsSideChanged->AddListener([this, p] { WheelsSideChanged(p); });
        }
        // Wheel parts are painted once with the picker's colour straight away, and the offer is
        // checked again because the car may now look different.
        paint->PaintPart(p, Color1());
        BuyCheck(p);
    }
}

// Expects the caller to have checked garage, the car and its paint, as PartClicked does.
void PaintMenu::PaintPartClicked(Part p, bool secondColor) {
    CarPaint* paint = Paint();
    CarSaveNew* save = garage->car->save;
    part_ = p;
    Side side = garage->car->tuning ? garage->car->tuning->GetWheelsSide() : Side::All;
    if (garage->viewCam) garage->viewCam->AnimateCamera(View(p, side));
    if (garage->wheelsSideObj) garage->wheelsSideObj->SetActive(IsWheelPart(p));
    if (neonTypeObj) neonTypeObj->SetActive(p == Part::Neon);
    // Puts the recorded paint back on the whole car, which drops anything tried on another part.
    // It has to come before the finish and colours are read below, or the tools would start from
    // unbought paint.
    if (save) save->LoadAllPaint();

    if (secondColor && materialPick) {
        // The part's finish becomes the current one in CarPaint and is then shown on the button.
        // Activate comes before AddListener because it clears the listeners, and it also refreshes
        // how many finishes can be stepped through.
        paint->SetMaterial(paint->GetPartMaterial(p));
        materialPick->Activate(true);
        materialPick->SetMaterial(paint->GetMaterial());
        materialPick->onMaterialClicked.AddListener([this, p](int m) {
            CarPaint* pt = Paint();
            if (!pt) return;
            // The finish is set before painting, and the second colour is refreshed after it,
            // because the picker for that colour appears or goes with the finish.
            pt->SetMaterial(m);
            pt->PaintPart(p, Color1());
            RefreshSecondColor(p);
            BuyCheck(p);
        });
    }
    if (recentColors) {
        recentColors->Activate(true);
        // Set after Activate, which clears this callback. A recent colour goes to the main picker
        // instead of straight to the car, so the picker stays the one source for Color1.
        recentColors->onRecentColorSelected = [this](const Color& c) {
            if (color1Pick) color1Pick->SetColor(c);
        };
    }
    if (color1Pick) {
        color1Pick->Activate(true);
        // The part's own colour is loaded before the new listener is added, so this SetColor
        // cannot reach it and count as an edit.
        color1Pick->SetColor(paint->GetPartColor(p));
        color1Pick->onChanged.AddListener([this, p](Color c) {
            if (CarPaint* pt = Paint()) pt->PaintPart(p, c);
            BuyCheck(p);
        });
    }
    if (secondColor) {
        RefreshSecondColor(p);
    } else {
        if (color2Pick) color2Pick->Activate(false);
        if (materialPick) materialPick->Activate(false);
    }
    // Settles the buy controls for the part just opened, replacing whatever offer the last part
    // left.
    BuyCheck(p);
}

// Shows the second picker for finishes numbered 3 and up and hides it below that: finish 2 has one
// colour, finish 3 has two. The colour comes from the part, so a finish switch starts from what
// the part holds.
void PaintMenu::RefreshSecondColor(Part p) {
    CarPaint* paint = Paint();
    if (!color2Pick || !paint) return;
    if (paint->GetMaterial() < 3) {
        color2Pick->Activate(false);
        return;
    }
    paint->secondColor = paint->GetPartSecondColor(p);
    color2Pick->Activate(true);
    color2Pick->SetColor(paint->secondColor);
    color2Pick->onChanged.AddListener([this, p](Color c) {
        CarPaint* pt = Paint();
        if (!pt) return;
        pt->secondColor = c;
        pt->PaintPart(p, Color1());
        BuyCheck(p);
    });
}

// Moves the colours being tried to the newly chosen side. The recorded paint is loaded first so
// that the side just left does not keep an unbought colour, then the part is painted again from
// the controls.
void PaintMenu::WheelsSideChanged(Part p) {
    CarPaint* paint = Paint();
    if (!paint || !garage->car->save) return;
    CarSaveNew* save = garage->car->save;
    if (p == Part::Brakes) {
        save->LoadPartPaint(Part::Brakes);
    } else {
        // Wheels and rims are restored together, matching Changed, which also checks the rims when
        // the wheels are picked.
        save->LoadPartPaint(Part::Wheels);
        save->LoadPartPaint(Part::Rims);
    }
    // Finish and second colour are taken from the controls again, because loading the record may
    // have replaced the ones held in CarPaint.
    if (materialPick) paint->SetMaterial(materialPick->GetMaterial());
    if (color2Pick) paint->secondColor = color2Pick->GetColor();
    paint->PaintPart(p, Color1());
    BuyCheck(p);
    Side side = garage->car->tuning ? garage->car->tuning->GetWheelsSide() : Side::All;
    if (garage->viewCam) garage->viewCam->AnimateCamera(View(p, side));
}

void PaintMenu::NeonTypeClicked() {
    CarPaint* paint = Paint();
    if (!paint) return;
    int next = paint->GetNeonType() + 1;
    // With neonTypesCount 4 the types run 0, 1, 2, 3, 0.
    if (next >= paint->neonTypesCount) next = 0;
    paint->SetNeonType(next);
    SetNeonText();
    // Invoked last, so the BuyCheck listener compares the new type with the record.
    if (onNeonTypeChanged) onNeonTypeChanged->Invoke();
}

// --- buying ---

bool PaintMenu::Changed(Part p) const {
    CarPaint* paint = Paint();
    CarSaveNew* save = paint ? garage->car->save : nullptr;
    if (!save || !save->data) return false;
    const CarData& d = *save->data;
    Color c1 = Color1();
    int finish = materialPick ? materialPick->GetMaterial() : paint->GetMaterial();
    // The second colour counts only for the finishes that show it.
    auto differs = [&](const CarData::CarPaint& e) {
        // A different finish is a change even when both colours match. For finishes below 3 the
        // second colour is ignored, since the player cannot see or edit it.
        if (finish != e.material || !Same(c1, e.color[0])) return true;
        return finish >= 3 && color2Pick && !Same(color2Pick->GetColor(), e.color[1]);
    };
    switch (p) {
    case Part::Windows: return !Same(c1, d.windowColor.color);
    case Part::Lights: return !Same(c1, d.lightsColor.color);
    case Part::Neon: return paint->GetNeonType() != d.neonType || !Same(c1, d.neonColor.color);
    case Part::Wheels:
    case Part::Rims:
    case Part::Brakes: {
        Side side = garage->car->tuning ? garage->car->tuning->GetWheelsSide() : Side::All;
        // True stands for the rear axle and false for the front: Front leaves one false entry,
        // Rear one true entry, and All has both.
        std::vector<bool> axles;
        if (side != Side::Front) axles.push_back(true);
        if (side != Side::Rear) axles.push_back(false);
        std::vector<Part> parts{p};
        // Picking the wheels covers the rims too, so with both axles chosen four entries are
        // compared, and a single difference is enough.
        if (p == Part::Wheels) parts.push_back(Part::Rims);
        for (Part q : parts)
            for (bool rear : axles)
                if (differs(*save->WheelEntry(q, rear))) return true;
        return false;
    }
    default: {
        const CarData::CarPaint* e = save->BodyEntry(p);
        // A part with no body entry counts as unchanged.
        return e && differs(*e);
    }
    }
}

// Rebuilds the offer from scratch after an edit, because price, finish and side may all have moved
// since the last one. Going back to the recorded paint withdraws the offer.
void PaintMenu::BuyCheck(Part p) {
    if (!garage || !garage->car) return;
    bool changed = Changed(p);
    if (garage->buyButton) garage->buyButton->onClick.RemoveAllListeners();
    if (!changed) {
        garage->purchase.Hide();
        if (garage->buyVideoButton) garage->buyVideoButton->GetObject()->SetActive(false);
        return;
    }
    // Not null here: Changed returns true only when it has found both the paint and the record.
    CarPaint* paint = Paint();
    Side side = garage->car->tuning ? garage->car->tuning->GetWheelsSide() : Side::All;
    int finish = materialPick ? materialPick->GetMaterial() : paint->GetMaterial();
    PurchaseOffer offer;
    // The base price follows the current finish and side, then the car's own factor scales it.
    offer.price = Price::Scaled(BasePrice(p, finish, side), garage->car->priceKoef());
    offer.dialogKey = "buyPaint";
    offer.rewardVideoId = MyAdID_Video_54;
    offer.sound = garage->paintSound.Get();
    // The store step only updates the record and the controls; GaragePurchase::Bought writes the
    // car file right after it. The colour is read at the time of purchase, so the recent list gets
    // what was bought.
    offer.store = [this, p] {
        if (CarSaveNew* save = garage->car ? garage->car->save : nullptr) save->SavePartPaint(p);
        if (recentColors) recentColors->AddColor(Color1());
        if (garage->buyVideoButton) garage->buyVideoButton->GetObject()->SetActive(false);
    };
    garage->purchase.Show(offer, true);
    // GaragePurchase::Show sets the video button's action but not its visibility, so the menu
    // shows it here.
    if (garage->buyVideoButton) garage->buyVideoButton->GetObject()->SetActive(true);
}

void PaintMenu::PaintResetClicked() {
    if (!garage || !garage->dialogs) return;
    garage->dialogs->ShowYesNo(Translate::Get("resetPaint"),
                               [this] {
                                   // Car and save are looked up again when the player answers, not
                                   // when the question is asked.
                                   CarPaint* paint = Paint();
                                   CarSaveNew* save = paint ? garage->car->save : nullptr;
                                   if (!save) return;
                                   HideTools();
                                   // The defaults go onto the car first, since SaveAllPaint then
                                   // takes them into the record and SaveToFile writes that record
                                   // out. No money is involved.
                                   paint->PaintAllDefault();
                                   save->SaveAllPaint();
                                   save->SaveToFile();
                                   if (garage->paintSound) garage->paintSound->Play();
                               },
                               nullptr);
}
