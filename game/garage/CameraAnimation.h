#pragma once
// The preset views the garage camera flies to, one per menu and part.
#include "game/garage/CamViewParameters.h"

#include <array>
#include <string_view>

class CameraAnimation {
public:
    static const CamViewParameters defaultVP, upgradeVP, upgradeActiveVP, tuningVP, paintingVP, bumperFVP,
        bumperRVP, exhaustTipVP, skirtVP, wingVP, hoodVP, clearanceVP, wheelsSetupAllVP, wheelsSetupRearVP,
        wheelsSetupFrontVP, brakesAngleAllVP, brakesAngleRearVP, brakesAngleFrontVP, lightsVP, allCarVP, bodyVP,
        roofVP, doorsVP, trunkVP, mirrorsVP, windowVP, neonVP, wheelsVP, wheelsAllVP, wheelsRearVP, wheelsFrontVP,
        vinylsLeftSideVP, vinylsRightSideVP, vinylsTopHoodVP, vinylsBumperFrontVP, vinylsBumperRearVP;

    struct Named {
        std::string_view name;
        const CamViewParameters* view;
    };
    // Every preset with its name, in the table's order.
    static const std::array<Named, 36>& All();
    // The vinyl side's preset, in the order left, right, top and hood, front bumper, rear bumper.
    static const CamViewParameters& VinylSide(int side);
};
