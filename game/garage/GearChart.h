#pragma once
// The gear-ratio tool's speed-and-rpm chart: one line per forward gear, from where the gear
// below reaches the shift-up rpm (and the rpm this gear drops to there) up to this gear's own
// shift-up point; speed runs along, rpm up. The axis labels carry the top speed and the rev
// limit with their halves.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <array>
#include <span>
#include <vector>

namespace engine {
class RectTransform;
class Text;
} // namespace engine

// Road speed against engine speed in one gear, for a wheel of `wheelRadius` metres.
struct GearMaths {
    float wheelRadius = 0;
    float finalDrive = 0;
    std::span<const float> gears; // forward gears, first gear first

    // km/h: wheel turns per minute × 2π r / 60 is m/s, × 3.6 is km/h.
    float SpeedFromRPM(float rpm, int gear) const;
    float RPMFromSpeed(float speed, int gear) const;
};

class GearChart : public engine::Component {
public:
    static constexpr std::size_t kLines = 7;
    struct Line {
        engine::Vec2 from, to;
    };

    std::array<engine::Ref<engine::RectTransform>, kLines> gearsImages;
    engine::Ref<engine::Text> maxRPMText, middleRPMText, maxSpeedText, middleSpeedText;
    // Speed 0 and rpm 0, and top speed at the rev limit, in the tool's local units.
    engine::Vec2 gearMinPos{-307, -93};
    engine::Vec2 gearMaxPos{-26, 186};

    // The lines of the first `count` gears (at least two) for a rev limit and a shift-up rpm.
    std::vector<Line> Lines(const GearMaths& m, int count, float maxRPM, float shiftUpRPM) const;
    // Places the line panels and writes the axis labels.
    void Draw(const GearMaths& m, int count, float maxRPM, float shiftUpRPM);
    // Shows the first `count` lines only.
    void ShowLines(int count);
};
