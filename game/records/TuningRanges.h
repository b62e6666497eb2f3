#pragma once
// What a player can choose for a car's looks: the ranges of the body kit and wheels menus'
// sliders and of the vinyl editor's placement. The menus use them, and stored records are held
// within them on reading, since a record may come from a damaged file or from another player.
#include "game/records/ValueRange.h"

struct TuningRanges {
    using IntRange = records::IntRange;
    using FloatRange = records::FloatRange;

    // Body kit menu.
    static constexpr IntRange exhaustTipSize{0, 100};   // percent
    static constexpr IntRange clearance{0, 100};        // ride height: percent of the lowering range
    static constexpr IntRange clearanceAngle{-100, 100}; // rake: percent, signed
    static constexpr IntRange trackWidth{0, 100};       // per axle; each step moves a wheel out 1 mm
    static constexpr IntRange camber{0, 100};           // per axle; 100 = 10 degrees
    static constexpr IntRange brakesAngle{90, 240};     // calliper position in degrees; 165 as bought
    // Wheels menu.
    static constexpr IntRange wheelsWidth{0, 100};      // tyre width in percent; 100 = 1.5 times as wide
    static constexpr IntRange inches{16, 21};           // rim size
    // Vinyl editor, per layer.
    static constexpr FloatRange decalPosition{-1024.f, 1024.f};  // atlas units from the area's centre
    static constexpr FloatRange decalScale{0.05f, 5.f};
    static constexpr FloatRange decalPerspective{-1.f, 1.f};     // horizontal shear
};
