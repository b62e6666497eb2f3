#pragma once
// The garage's paint menu: a part is picked, coloured on the picker in a finish the racer level
// has opened, and bought (or had for a reward video). Whatever was tried on and not bought goes
// when another part is picked, the wheel side changes or the menu is left.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/UIEvent.h"
#include "game/car/components/CarPaint.h"

#include <cstdint>
#include <memory>

namespace engine {
class Object;
class Text;
} // namespace engine
class ColorPick;
class GarageMain;
class MaterialPick;
class RecentColors;
struct CamViewParameters;

class PaintMenu : public engine::Component {
public:
    using Part = CarPaint::Part;
    using WheelsSide = CarTuningParts::WheelsSide;
    static constexpr const char* MyAdID_Video_54 = "MyAdID_Video_54";

    GarageMain* garage = nullptr;
    engine::Ref<ColorPick> color1Pick, color2Pick;
    engine::Ref<MaterialPick> materialPick;
    engine::Ref<RecentColors> recentColors;
    engine::Ref<engine::Object> neonTypeObj;
    engine::Ref<engine::Text> neonTypeText;
    std::unique_ptr<engine::UIEvent<>> onNeonTypeChanged;

    // After each car load.
    void StartPaint();
    // The part entries of the menu.
    void PartClicked(Part p);
    void NeonTypeClicked();
    void PaintResetClicked();
    // Opening shows only the part list; closing hides the tools and the shared buy controls.
    void ActivatePaintMenu(bool activate);

    // Whether the car on screen shows a different paint for `p` than its record.
    bool Changed(Part p) const;
    // Before the car's price factor: the finish price, or the flat price of windows, neon and
    // lights; a wheel part on one side pays half.
    static std::int32_t BasePrice(Part p, int material, WheelsSide side);
    static bool TakesFinishes(Part p);
    static const CamViewParameters& View(Part p, WheelsSide side);

private:
    CarPaint* Paint() const;
    void PaintPartClicked(Part p, bool secondColor);
    void RefreshSecondColor(Part p);
    void WheelsSideChanged(Part p);
    void BuyCheck(Part p);
    void HideTools();
    void SetNeonText();
    engine::Color Color1() const;

    Part part_ = Part::All;
};
