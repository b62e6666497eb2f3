/*
 * Turns gear ratios into line segments of road speed against engine rpm and lays thin UI panels
 * along them. Draw takes its segments from Lines, which uses GearMaths for both directions of the
 * conversion; ShowLines alone decides which panels are visible.
 */
#include "game/garage/GearChart.h"

#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <cmath>
#include <numbers>
#include <string>

using namespace engine;

namespace {
constexpr float kKmhPerTurn = 11.309733f; // 3.6 × π

std::string Whole(float v) { return std::to_string(std::lround(v)); }
} // namespace

float GearMaths::SpeedFromRPM(float rpm, int gear) const {
    // Wheel rpm is rpm / (finalDrive × ratio); the 30 is what remains of 2π / 60. At 6000 rpm,
    // final drive 4, ratio 3 and radius 0.3 this gives 500 wheel turns a minute, about 56.5 km/h.
    return rpm * kKmhPerTurn * wheelRadius / (finalDrive * 30.f * gears[size_t(gear)]);
}

float GearMaths::RPMFromSpeed(float speed, int gear) const {
    return finalDrive * 30.f * gears[size_t(gear)] * speed / (wheelRadius * kKmhPerTurn);
}

std::vector<GearChart::Line> GearChart::Lines(const GearMaths& m, int count, float maxRPM, float shiftUpRPM) const {
    std::vector<Line> out;
    // An empty result makes Draw leave the panels and labels as they were.
    if (count < 2 || int(m.gears.size()) < count) return out;
    float top = m.SpeedFromRPM(maxRPM, count - 1);
    Vec2 span = gearMaxPos - gearMinPos;
    auto point = [&](float speed, float rpm) {
        return Vec2(gearMinPos.x + span.x * speed / top, gearMinPos.y + span.y * rpm / maxRPM);
    };
    out.push_back({gearMinPos, point(m.SpeedFromRPM(shiftUpRPM, 0), shiftUpRPM)});
    for (int i = 1; i < count; ++i) {
        float v = m.SpeedFromRPM(shiftUpRPM, i - 1);
        // Shifting up keeps the speed and drops the rpm by the ratio step: from ratio 3 to 2, 6000
        // rpm becomes 4000.
        out.push_back({point(v, m.RPMFromSpeed(v, i)), point(m.SpeedFromRPM(shiftUpRPM, i), shiftUpRPM)});
    }
    return out;
}

void GearChart::Draw(const GearMaths& m, int count, float maxRPM, float shiftUpRPM) {
    std::vector<Line> lines = Lines(m, count, maxRPM, shiftUpRPM);
    if (lines.empty()) return;
    float top = m.SpeedFromRPM(maxRPM, count - 1);
    if (maxSpeedText) maxSpeedText->text = Whole(top);
    if (middleSpeedText) middleSpeedText->text = Whole(top * 0.5f);
    if (maxRPMText) maxRPMText->text = Whole(maxRPM);
    if (middleRPMText) middleRPMText->text = Whole(maxRPM * 0.5f);
    for (size_t i = 0; i < lines.size() && i < kLines; ++i) {
        RectTransform* rt = gearsImages[i].Get();
        if (!rt) continue;
        Vec2 d = lines[i].to - lines[i].from;
        rt->anchoredPosition = lines[i].from;
        rt->sizeDelta.x = glm::length(d);
        // The panel is placed at the segment's start and turned, so its pivot has to be at its
        // left end.
        float degrees = std::atan2(d.y, d.x) * 180.f / std::numbers::pi_v<float>;
        rt->GetObject()->SetLocalEulerAngles(Vec3(0, 0, degrees));
    }
}

void GearChart::ShowLines(int count) {
    for (size_t i = 0; i < kLines; ++i)
        if (gearsImages[i]) gearsImages[i]->GetObject()->SetActive(int(i) < count);
}
