#pragma once
// Exhaust tip models "Exhaust Tips/exhaustTip" + m for m = 1, 2, 4 (round) and 101, 102, 104 (oval).
#include "engine/core/Object.h"

#include <memory>

namespace content {

struct TipLayout {
    int pipes = 1;       // "tip" parts
    bool oval = false;
    float pitch = 0.f;   // between pipe centres
    bool base = false;   // a collector plate framing the pipes
};
// nullopt-like: pipes 0 for a number that is not a tip model.
TipLayout TipLayoutOf(int m);
std::unique_ptr<engine::Object> MakeExhaustTipTemplate(int m);
void RegisterExhaustTipResources();

} // namespace content
