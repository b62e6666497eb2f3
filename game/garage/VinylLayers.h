#pragma once
// The vinyl editor's work on the car's layer list, apart from the menus that call it: pricing,
// the pack grids, new layers, mirror, copy, order and the drag and two-finger gestures.
#include "game/car/components/Decal.h"

#include <memory>
#include <string>
#include <vector>

namespace vinyl {

using Layers = std::vector<std::shared_ptr<Decal>>;

enum class LayerTool { Rotation = 0, Scale = 1, Perspective = 2 };

constexpr int packSize = 40, packWidth = 10, packHeight = 4;
constexpr float minPercentage = 0.1f, maxPercentage = 0.5f;
constexpr float minPositionChangeKoef = 0.25f, maxPositionChangeKoef = 1.f;

// The pack of picture `name` ("1" … "600"); -1 when the name holds no number.
int PackOfPicture(const std::string& name);
// Price of all changed layers by their pack.
int DecalsPrice(const Layers& layers);
// Picture number under a point of pack's grid, measured from its bottom-left corner.
int PictureAt(int pack, engine::Vec2 point, engine::Vec2 gridSize);
bool PackUnlocked(int pack, int playerLevel);

// A fresh layer of an area: the right side is drawn turned round, so it starts at 180.
std::shared_ptr<Decal> NewLayer(Decal::Side side, engine::Color tint);
// Pressing the selected tool again puts its value back.
void ResetTool(Decal& d, LayerTool tool);
// The mirrored twin of `d` (appended by the caller).
std::shared_ptr<Decal> Mirrored(const Decal& d);
// Moves layer `cur` one step up (+1) or down (-1) among its area's layers; returns its new
// index, or `cur` when it already is the last (first) of its area.
int MoveLayer(Layers& layers, int cur, int step);

// Share of the finger's travel a drag moves the layer: slow drags a quarter, fast ones all.
float PositionChangeKoef(float deltaMagnitude, float deltaTime, float screenHeight);
void Drag(Decal& d, engine::Vec2 delta, float koef, bool lockX, bool lockY);

// A two-finger gesture from its start.
struct TwoFingerStart {
    engine::Vec2 touch1{0.f}, touch2{0.f};
    float rotation = 0, perspective = 0;
    engine::Vec2 scale{1.f};
};
// Clockwise turn in degrees from the start's finger line to the current one.
float TurnAngle(engine::Vec2 start1, engine::Vec2 start2, engine::Vec2 now1, engine::Vec2 now2);
void ApplyTwoFinger(Decal& d, LayerTool tool, const TwoFingerStart& s, engine::Vec2 now1, engine::Vec2 now2,
                    bool proportional);

} // namespace vinyl
