#pragma once
// The drawing of each vinyl pack. Row (index / 10) picks a sub-family, column (index % 10)
// sweeps its main parameter; the generator only jitters details.
#include "content/common/Raster.h"
#include "content/common/Rng.h"

namespace content {

struct VinylCell {
    int row = 0, col = 0;
    uint64_t seed = 0;
    Pcg32* rng = nullptr;
    float Jit(float amount) const { return rng->Range(-amount, amount); }
    float T() const { return float(col) / 9.f; } // 0..1 across the row
};

void DrawStripes(Canvas& c, const VinylCell& v);
void DrawCheckers(Canvas& c, const VinylCell& v);
void DrawFlames(Canvas& c, const VinylCell& v);
void DrawTribal(Canvas& c, const VinylCell& v);
void DrawNumbers(Canvas& c, const VinylCell& v);
void DrawSplatter(Canvas& c, const VinylCell& v);
void DrawLightning(Canvas& c, const VinylCell& v);
void DrawLetters(Canvas& c, const VinylCell& v);
void DrawChevrons(Canvas& c, const VinylCell& v);
void DrawPremium(Canvas& c, const VinylCell& v);
void DrawStars(Canvas& c, const VinylCell& v);
void DrawGeometric(Canvas& c, const VinylCell& v);
void DrawWaves(Canvas& c, const VinylCell& v);
void DrawHalftone(Canvas& c, const VinylCell& v);
void DrawCamouflage(Canvas& c, const VinylCell& v);

} // namespace content
