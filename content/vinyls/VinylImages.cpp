/*
 * Renders a numbered vinyl picture by splitting the number into a pack and a cell, then letting
 * that pack's function paint a fresh canvas. The generator is seeded from the picture number
 * alone, so neither the size nor earlier pictures affect its random sequence. The sheet functions
 * call the same path once per picture and lay the results over checkerboards for viewing.
 */
#include "content/vinyls/VinylLibrary.h"

#include "content/common/Raster.h"
#include "content/common/Rng.h"
#include "content/vinyls/VinylPacks.h"

namespace content {
namespace {
constexpr uint64_t kVinylSeedBase = 0x56494E59ull; // "VINY"

using DrawFn = void (*)(Canvas&, const VinylCell&);
// Indexed by pack number, so the order must match kPackNames and the VinylPack enum.
constexpr DrawFn kPackDraw[kVinylPacks] = {
    DrawStripes, DrawCheckers, DrawFlames, DrawTribal, DrawNumbers, DrawSplatter, DrawLightning, DrawLetters,
    DrawChevrons, DrawPremium, DrawStars, DrawGeometric, DrawWaves, DrawHalftone, DrawCamouflage,
};
constexpr const char* kPackNames[kVinylPacks] = {
    "stripes", "checkers", "flames", "tribal", "numbers", "splatter", "lightning", "letters",
    "chevrons", "premium", "stars", "geometric", "waves", "halftone", "camouflage",
};

} // namespace

const char* VinylPackName(int pack) { return pack >= 0 && pack < kVinylPacks ? kPackNames[pack] : ""; }

Image MakeVinylImage(int n, int size, bool blockCulling) {
    if (n < 1 || n > kVinylCount) return {};
    // Picture 41 gives pack 1, i 0; picture 600 gives pack 14, i 39, which becomes row 3, column
    // 9.
    int pack = VinylPackOf(n), i = (n - 1) % kVinylsPerPack;
    uint64_t seed = SplitMix64(kVinylSeedBase ^ uint64_t(n));
    Pcg32 rng(seed);
    // The cell points at the local generator, so it must not be kept after the draw call.
    VinylCell cell{i / 10, i % 10, seed, &rng};
    Canvas canvas(size);
    canvas.SetBlockCulling(blockCulling);
    kPackDraw[pack](canvas, cell);
    return canvas.ToImage();
}

Image VinylPackSheet(int pack, int cell) {
    const int pad = 4;
    Image sheet(10 * (cell + pad) + pad, 4 * (cell + pad) + pad, {40, 40, 46, 255});
    for (int i = 0; i < kVinylsPerPack; ++i) {
        int col = i % 10, row = i / 10;
        // Row 0 gets the largest y and row 3 the smallest.
        int x = pad + col * (cell + pad), y = pad + (3 - row) * (cell + pad);
        Image bg = Checkerboard(cell, cell, 8, {90, 90, 96, 255}, {120, 120, 128, 255});
        sheet.Blit(bg, x, y);
        sheet.Blit(MakeVinylImage(pack * kVinylsPerPack + i + 1, cell), x, y, true);
    }
    return sheet;
}

Image VinylFirstsSheet(int cell) {
    const int pad = 4;
    Image sheet(kVinylPacks * (cell + pad) + pad, cell + 2 * pad, {40, 40, 46, 255});
    for (int p = 0; p < kVinylPacks; ++p) {
        int x = pad + p * (cell + pad);
        sheet.Blit(Checkerboard(cell, cell, 8, {90, 90, 96, 255}, {120, 120, 128, 255}), x, pad);
        sheet.Blit(MakeVinylImage(p * kVinylsPerPack + 1, cell), x, pad, true);
    }
    return sheet;
}

} // namespace content
