#pragma once
// Rim models "Wheels/wheel1" … "Wheels/wheel62" (wheel w = 7 × set + row, nine families) and
// tyre models "Wheels/16inches" … "Wheels/21inches".
#include "content/common/Materials.h"
#include "content/common/MeshBuilder.h"
#include "engine/core/Object.h"

#include <memory>

namespace content {

constexpr int kWheelModels = 62;
constexpr int kWheelsPerSet = 7;
constexpr float kRimBeadRadius17 = 0.2159f; // 17-inch bead
constexpr float kTyreOuterRadius = 0.336f;
constexpr float kTyreWidth = 0.225f;

// Settings the rim's scale component takes (`WheelScale`).
struct RimScaleSettings {
    float size = 1.f, scaleX = 1.f, brakesSize = 1.f, brakesXOffset = 0.f;
};

struct RimDesign {
    int set = 0, row = 0;
    int spokes = 5;
    float twistDeg = 0, concavity = 0, lip = 0.03f, spokeWidth = 0.04f, taper = 0.5f;
    bool disc = false;
};
RimDesign RimDesignOf(int w);
float InchFactor(int inches); // 16..21 → 0.937 … 1.222, 1 otherwise

// The face, lip and nuts of rim w, axle along x.
void BuildRim(const RimDesign& d, MeshBuilder& face, MeshBuilder& lip, MeshBuilder& nuts);
// The tyre lathe for a bead radius.
void BuildTyre(float beadRadius, MeshBuilder& b);

std::unique_ptr<engine::Object> MakeRimTemplate(int w);
std::unique_ptr<engine::Object> MakeTyreTemplate(int inches);
// The settings of the rim's WheelScale component.
RimScaleSettings RimScaleOf(const RimDesign& d);

void RegisterWheelResources();

} // namespace content
