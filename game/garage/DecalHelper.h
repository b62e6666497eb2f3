#pragma once
// The six read-outs of the edited vinyl layer in the edit menu.
#include "game/car/components/Decal.h"

#include <string>

class DecalHelper {
public:
    std::string positionX, positionY, rotation, perspective, scaleX, scaleY;

    // The right side is drawn mirrored, so its x reads negated to match what the player sees.
    void SetText(const Decal& d);
};
