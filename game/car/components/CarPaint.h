#pragma once
// Colours the car's materials part by part in one of five finishes, tints the windows, colours
// the head-lights and the neon strips. The paint lives in the materials themselves: reading a
// part back finds its first material and tells the finish from "_CandyPower".
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/LensFlare.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/car/components/CarTuningParts.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

class Car;
class NeonBlink;

class CarPaint : public engine::Component {
public:
    enum class Part {
        All = 0, Body = 1, Roof = 2, Doors = 3, Trunk = 4, Mirrors = 5, Windows = 6, Neon = 7, Lights = 8,
        Wing = 9, Skirt = 10, Hood = 11, FrontBumper = 12, RearBumper = 13, Wheels = 14, Rims = 15, Brakes = 16
    };
    static constexpr int kPartCount = 17;
    static constexpr int kFinishCount = 5;
    // Below this sum of red, green and blue the neon strips are switched off (10 / 255).
    static constexpr float kNeonOffSum = 0.039215688f;

    Car* car = nullptr;
    engine::Color defaultCarColor = engine::Color::White();
    engine::Color defaultBrakesColor = engine::Color(0.8f, 0.1f, 0.1f, 1.f);
    std::vector<engine::Ref<engine::MeshRenderer>> renderers; // every renderer of the car
    std::vector<engine::Ref<engine::LensFlare>> lights;      // head-light flares
    engine::Color secondColor = engine::Color::Black();
    std::array<engine::Ref<engine::Object>, 4> neon;
    engine::Ref<NeonBlink> neonBlink;
    float windowsKoef = 2.f;
    float windowsOpacity = 0.7f;
    int materialsCount = 1;
    int neonTypesCount = 6;

    CarPaint() = default;
    CarPaint(const CarPaint& other);
    void RemapReferences(const engine::CloneMap& map) override;

    void Init();
    // Fills the renderer, flare and neon lists from the car root, as the model assembly does.
    void FindParts(engine::Object* carRoot);

    int GetMaterial() const { return material_; }
    void SetMaterial(int m);
    int GetNeonType() const { return neonType_; }
    void SetNeonType(int type);

    void PaintPart(Part p, const engine::Color& c);
    void PaintAllCar(const engine::Color& c);
    void PaintBody(const engine::Color& c);
    void PaintRoof(const engine::Color& c) { Paint(c, "roof"); }
    void PaintDoors(const engine::Color& c) { Paint(c, "doors"); }
    void PaintTrunk(const engine::Color& c) { Paint(c, "trunk"); }
    void PaintMirrors(const engine::Color& c) { Paint(c, "mirrors"); }
    void PaintWindows(const engine::Color& c);
    void PaintNeon(const engine::Color& c);
    void PaintLights(const engine::Color& c);
    void PaintWing(const engine::Color& c) { Paint(c, "wing"); }
    void PaintSkirt(const engine::Color& c) { Paint(c, "skirt"); }
    void PaintHood(const engine::Color& c) { Paint(c, "hood"); }
    void PaintFrontBumper(const engine::Color& c) { Paint(c, "bumperF"); }
    void PaintRearBumper(const engine::Color& c) { Paint(c, "bumperR"); }
    void PaintWheels(const engine::Color& c);
    void PaintRims(const engine::Color& c);
    void PaintBrakes(const engine::Color& c);

    // Colour and finish on every material whose name contains `materialName`.
    void Paint(const engine::Color& c, std::string_view materialName);
    // Colour and the current finish on one material.
    void SetPaint(const engine::Color& c, engine::Material& m) const;
    void PaintAllDefault();

    engine::Color GetPartColor(Part p);
    engine::Color GetPartSecondColor(Part p);
    int GetPartMaterial(Part p);

    static std::string PartToMaterialName(Part p);
    // The finish a material shows, told by its "_CandyPower".
    static int FinishOf(const engine::Material& m);

private:
    using WheelsSide = CarTuningParts::WheelsSide;
    CarTuningParts* Tuning() const;
    void ForEachMaterial(std::string_view token, const std::function<void(engine::Material&)>& fn);
    engine::Material* FirstMaterial(std::string_view token);
    // The material GetPartColor reads for a part; null when the car has none.
    engine::Material* PartMaterial(Part p);
    bool PaintsWheel(int i) const;
    bool ReadsWheel(int i) const;

    int material_ = 0;
    int neonType_ = 0;
};
