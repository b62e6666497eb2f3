/*
 * Feeds unscaled frame times to Tick, so slow motion does not distort the reading.
 */
#include "game/world/CurrentFPS.h"

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

using namespace engine;

void CurrentFPS::Update() { Tick(Time::UnscaledDeltaTime()); }

void CurrentFPS::Tick(float t) {
    if (t <= 0) return;
    // The frame time is also the weight: from 60, a frame of 0.1 s gives 60 + (10 - 60) * 0.1 =
    // 55.
    curFPS += (1.f / t - curFPS) * std::min(t, 1.f);
    if (Text* label = text.Get()) {
        label->text = std::to_string(int(std::lround(curFPS)));
        // Equal or reversed limits give plain green instead of a division by zero.
        float k = maxFPS > minFPS ? std::clamp((curFPS - minFPS) / (maxFPS - minFPS), 0.f, 1.f) : 1.f;
        label->color = Color(1 - k, k, 0, 1);
    }
}

void CurrentFPS::RemapReferences(const CloneMap& map) { map.Remap(text); }
