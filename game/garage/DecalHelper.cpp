/*
 * Turns a layer's values into menu text: positions and rotation are rounded to whole numbers,
 * while perspective and scale are fractions shown as percentages, so 0.256 reads "26%".
 */
#include "game/garage/DecalHelper.h"

#include <cmath>

namespace {
std::string Whole(float v) { return std::to_string(static_cast<long>(std::lround(v))); }
std::string Percent(float v) { return Whole(v * 100.f) + "%"; }
} // namespace

void DecalHelper::SetText(const Decal& d) {
    positionX = Whole(d.side == Decal::Side::RightSide ? -d.position.x : d.position.x);
    positionY = Whole(d.position.y);
    rotation = Whole(d.rotation) + "°";
    perspective = Percent(d.perspective);
    scaleX = Percent(d.scale.x);
    scaleY = Percent(d.scale.y);
}
