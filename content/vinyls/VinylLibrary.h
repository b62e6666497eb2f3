#pragma once
// The 600 vinyl pictures ("Vinyls/1" … "Vinyls/600", 15 packs of 40) and the blank base of the
// decal atlas. Pictures are made when first loaded, never at start-up.
#include "content/common/Image.h"

#include <memory>

namespace engine {
class Texture;
}

namespace content {

constexpr int kVinylCount = 600;
constexpr int kVinylPacks = 15;
constexpr int kVinylsPerPack = 40;
constexpr int kVinylSize = 256;
constexpr int kDecalBaseSize = 1024;

enum class VinylPack {
    Stripes, Checkers, Flames, Tribal, Numbers, Splatter, Lightning, Letters,
    Chevrons, Premium, Stars, Geometric, Waves, Halftone, Camouflage
};

// Pack of picture n (1-based), 0..14.
constexpr int VinylPackOf(int n) { return (n - 1) / kVinylsPerPack; }
const char* VinylPackName(int pack);

// Picture n drawn at `size` pixels (256 for the game, 64 for pack grids). Empty for n outside 1..600.
// `blockCulling` false evaluates every pixel of every shape: slow, the reference the fast
// path must reproduce byte for byte.
Image MakeVinylImage(int n, int size = kVinylSize, bool blockCulling = true);
std::shared_ptr<engine::Texture> MakeVinylTexture(int n);
// Uniform transparent white, kDecalBaseSize square: the atlas starts from it.
std::shared_ptr<engine::Texture> MakeDecalBaseTexture();

// A grid of one pack (10 × 4) on a checkerboard, `cell` pixels per picture.
Image VinylPackSheet(int pack, int cell = 64);
// The first picture of every pack, one row.
Image VinylFirstsSheet(int cell = 128);

// "Vinyls/<n>" and "Vinyls/base".
void RegisterVinylResources();

} // namespace content
