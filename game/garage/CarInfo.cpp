/*
 * Fills the stat panel from plain numbers or from a whole car. The three bar stats share SetBar,
 * CarInfoText works out bar lengths and the power and weight texts, and captions and drive names
 * come from Translate. Widgets that are not set are skipped.
 */
#include "game/garage/CarInfo.h"

#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/car/components/CarUpgrade.h"
#include "game/records/CarInfoText.h"
#include "game/shell/Translate.h"

using namespace engine;

void CarInfo::Start() {
    // The order has to match the stat numbers passed to SetBar, or captions would sit beside the
    // wrong bars.
    const char* keys[3] = {"infoTopSpeed", "infoAcceleration", "infoHandling"};
    for (size_t i = 0; i < 3; ++i)
        if (infoText[i]) infoText[i]->text = Translate::Get(keys[i]);
}

void CarInfo::Activate(bool activate) { GetObject()->SetActive(activate); }

void CarInfo::SetTopSpeed(float current, float next) { SetBar(0, current, next); }
void CarInfo::SetAcceleration(float current, float next) { SetBar(1, current, next); }
void CarInfo::SetHandling(float current, float next) { SetBar(2, current, next); }

void CarInfo::SetBar(int stat, float current, float next) {
    CarInfoText::Bars bars = CarInfoText::Bar(maxValueSize, current, next);
    auto width = [](const Ref<RectTransform>& bar, float w) {
        if (bar) bar->sizeDelta.x = w;
    };
    size_t i = size_t(stat);
    // All three widths are written on every call, so a gain or loss shown earlier does not linger.
    width(infoValue[i], bars.value);
    width(infoValueAdd[i], bars.gain);
    width(infoValueRemove[i], bars.loss);
}

void CarInfo::SetPower(float current, float next) {
    if (powerText) powerText->text = CarInfoText::Power(current, next);
}

void CarInfo::SetWeight(float current, float next) {
    if (weightText) weightText->text = CarInfoText::Weight(current, next);
}

void CarInfo::SetDrive(DriveType drive) {
    if (!driveText) return;
    switch (drive) {
    case DriveType::RearWheelDrive: driveText->text = Translate::Get("infoRearDrive"); break;
    case DriveType::FrontWheelDrive: driveText->text = Translate::Get("infoFrontDrive"); break;
    case DriveType::AllWheelDrive: driveText->text = Translate::Get("infoAllDrive"); break;
    }
}

void CarInfo::ShowCar(const CarUpgrade& u) {
    // Passing the same value as current and next means no change, which is how the panel shows a
    // car without a purchase.
    SetTopSpeed(u.TopSpeed(), u.TopSpeed());
    SetAcceleration(u.Acceleration(), u.Acceleration());
    SetHandling(u.Handling(), u.Handling());
    SetPower(u.Power(), u.Power());
    SetWeight(u.Weight(), u.Weight());
    // A car without a drivetrain leaves the drive text as it was.
    if (engine::Drivetrain* d = u.FindDrivetrain()) SetDrive(d->driveType);
}
