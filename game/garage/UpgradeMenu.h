#pragma once
// The garage's upgrade menu: the nine upgrade parts, whose elements the drum lists and the
// player buys (with money or a reward video) or sells back while the stat panel previews the
// change, and the gear-ratio tool, which edits the final drive and the forward gears with
// sliders and typed values, draws the speed-and-rpm chart and sells the set-up as one purchase.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/car/components/CarUpgrade.h"
#include "game/garage/GearChart.h"

#include <array>
#include <cstdint>
#include <string>

namespace engine {
class InputField;
class Object;
class Slider;
} // namespace engine
class GarageMain;

class UpgradeMenu : public engine::Component {
public:
    using Part = CarUpgrade::Part;
    static constexpr std::size_t kGears = 7;
    static constexpr const char* kRewardVideo = "MyAdID_Video_51";

    GarageMain* garage = nullptr;
    engine::Ref<engine::Object> gearRatiosRoot;
    engine::Ref<GearChart> chart;
    engine::Ref<engine::Object> resetButton;
    bool resetActiveState = false;
    engine::Ref<engine::Slider> finalDriveSlider;
    engine::Ref<engine::InputField> finalDriveField;
    engine::Ref<engine::Object> finalDriveApply;
    std::array<engine::Ref<engine::Slider>, kGears> gearRatiosSliders;
    std::array<engine::Ref<engine::InputField>, kGears> gearRatiosFields;
    std::array<engine::Ref<engine::Object>, kGears> gearRatiosApply;
    std::array<engine::Ref<engine::Object>, kGears> gearRows; // a gear's slider, field and name
    float wheelRadius = 0.3f;
    std::int32_t gearsCount = 0;
    // Where the stat panel sits while this menu shows it (the drum takes its usual place).
    engine::Vec2 statPanelPosition{0, 0};

    void UpgradeEngine() { OpenPart(Part::Engine); }
    void UpgradeEngineBlock() { OpenPart(Part::EngineBlock); }
    void UpgradeTransmission() { OpenPart(Part::Transmission); }
    void UpgradeSuspension() { OpenPart(Part::Suspension); }
    void UpgradeNitro() { OpenPart(Part::Nitro); }
    void UpgradeTires() { OpenPart(Part::Tires); }
    void UpgradeBrakes() { OpenPart(Part::Brakes); }
    void UpgradeMass() { OpenPart(Part::Mass); }
    void UpgradeTurbo() { OpenPart(Part::Turbo); }
    void OpenPart(Part p);
    void UpgradeGearRatios();
    void PurchaseUpgrade(Part p, std::int32_t el);

    void StartUpgrade();
    void UpdateUpgrade();
    void Leave();

    void ActivateGearRatiosTool(bool activate);
    void SetGearRatios();
    void ResetGearRatios();
    void SetGearsTable();
    float SpeedFromRPM(float rpm, std::int32_t gear) const;
    float RPMFromSpeed(float speed, std::int32_t gear) const;
    // Every element of the nine parts, free (a developer's key, never a player's button).
    void UpgradeAllCar();

    std::int32_t BuyPrice(Part p, std::int32_t el) const;
    std::int32_t SellPrice(Part p, std::int32_t el) const;
    std::int32_t GearRatiosPrice() const;
    static const char* PartKey(Part p);  // the text key of the part's element names
    static const char* PartName(Part p); // as the purchase log names it

private:
    CarUpgrade* Upgrade() const;
    void ShowStatPanel(bool show);
    void StatPreview(Part p, std::int32_t el);
    // The element offer on screen again, after its element was bought or sold.
    void RefreshOffer();
    void ShowOwned(bool owned, Part p, std::int32_t el);
    void Sell(Part p, std::int32_t el);
    void SellConfirmed(Part p, std::int32_t el, std::int32_t price);
    void SetSliders(float finalDrive, const std::array<float, kGears>& gears);
    bool GearsDifferFrom(float finalDrive, const float* gears) const;
    GearMaths Maths() const;
    bool toolShown_ = false;
    Part offerPart_ = Part::Engine;
    std::int32_t offerEl_ = -1; // no element offer on screen
    bool statPanelMoved_ = false;
    engine::Vec2 statPanelHome_{0, 0};
};
