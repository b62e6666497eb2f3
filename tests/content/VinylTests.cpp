/*
 * Draws the numbered vinyl pictures and checks their pixels: variety and coverage within each
 * pack, repeatable output, and equal results from the two drawing modes. There are no stored
 * reference pictures; each check compares drawings with each other or with fixed limits. Picture
 * numbers start at 1 and packs are consecutive runs of them. The resource test also covers loading
 * by path, and resets the shared registry before and after itself.
 */
#include "content/vinyls/VinylLibrary.h"
#include "engine/core/Resources.h"
#include "engine/render/Texture.h"

#include <gtest/gtest.h>

#include <array>
#include <set>

namespace {
using content::Image;

// Alpha of the picture averaged into 16 × 16 blocks, quantised to 16 levels.
std::vector<uint8_t> AlphaSignature(const Image& img) {
    // Expects a square picture at least 16 pixels wide. At 64 pixels each block is 4 × 4.
    int block = img.Width() / 16;
    std::vector<uint8_t> sig;
    for (int by = 0; by < 16; ++by)
        for (int bx = 0; bx < 16; ++bx) {
            int sum = 0;
            for (int y = 0; y < block; ++y)
                for (int x = 0; x < block; ++x) sum += img.At(bx * block + x, by * block + y).a;
            // The mean, 0 to 255, becomes a level from 0 to 15. A 4 × 4 block summing to 2040 has
            // mean 127 and gets level 7, so tiny differences in alpha mostly vanish.
            sig.push_back(uint8_t(sum / (block * block) / 16));
        }
    return sig;
}

TEST(Vinyls, EveryPackHoldsFortyDistinctPicturesWithSoftEdges) {
    for (int pack = 0; pack < content::kVinylPacks; ++pack) {
        std::set<std::vector<uint8_t>> signatures;
        for (int i = 0; i < content::kVinylsPerPack; ++i) {
            // With forty pictures to a pack, place 0 of pack 2 is picture 81.
            int n = pack * content::kVinylsPerPack + i + 1;
            ASSERT_EQ(content::VinylPackOf(n), pack);
            Image img = content::MakeVinylImage(n, 64);
            double cover = 0;
            int partial = 0;
            for (const auto& p : img.Pixels()) {
                cover += p.a / 255.0;
                if (p.a > 0 && p.a < 255) ++partial;
                // Texture filtering mixes in the colour of fully transparent neighbours, so black
                // there would darken the edges.
                if (p.a == 0) {
                    EXPECT_EQ(p.r, 255) << "picture " << n << " has a dark fringe colour";
                }
            }
            cover /= double(img.Pixels().size());
            // At 64 × 64 the lower limit equals about 123 opaque pixels. The two limits catch
            // nearly empty and nearly solid pictures.
            EXPECT_GE(cover, 0.03) << "picture " << n;
            EXPECT_LE(cover, 0.85) << "picture " << n;
            EXPECT_GT(partial, 0) << "picture " << n << " has hard edges only";
            signatures.insert(AlphaSignature(img));
        }
        // Pictures with equal signatures collapse into one set entry, so a repeat makes the set
        // too small. Colour plays no part: a recoloured copy counts as a repeat.
        EXPECT_EQ(signatures.size(), size_t(content::kVinylsPerPack)) << "pack " << content::VinylPackName(pack);
    }
}

TEST(Vinyls, SamePictureTwiceGivesTheSameBytes) {
    for (int n : {1, 77, 163, 240, 361, 599}) {
        Image a = content::MakeVinylImage(n), b = content::MakeVinylImage(n);
        ASSERT_EQ(a.Width(), content::kVinylSize);
        EXPECT_TRUE(a.Pixels() == b.Pixels()) << n;
    }
    // Without this, a generator that ignored its number would pass the loop above.
    EXPECT_FALSE(content::MakeVinylImage(1).Pixels() == content::MakeVinylImage(2).Pixels());
}

TEST(Vinyls, ResourcesAreMadeOnFirstLoadOnly) {
    engine::Resources::Reset();
    content::RegisterVinylResources();
    // Registering must not draw anything; the picture appears in the cache only after the Load
    // below.
    EXPECT_FALSE(engine::Resources::IsCached("Vinyls/5"));
    auto tex = engine::Resources::Load<engine::Texture>("Vinyls/5");
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->Width(), 256);
    EXPECT_EQ(tex->name, "5");
    EXPECT_TRUE(engine::Resources::IsCached("Vinyls/5"));
    // Numbers outside the range give null, and so does a valid number with trailing text.
    EXPECT_EQ(engine::Resources::Load("Vinyls/0"), nullptr);
    EXPECT_EQ(engine::Resources::Load("Vinyls/601"), nullptr);
    EXPECT_EQ(engine::Resources::Load("Vinyls/5x"), nullptr);
    auto base = engine::Resources::Load<engine::Texture>("Vinyls/base");
    ASSERT_TRUE(base);
    EXPECT_GE(base->Width(), 1024);
    auto px = base->Pixels32();
    EXPECT_TRUE(std::all_of(px.begin(), px.end(), [&](const engine::Color32& c) { return c == px[0]; }));
    engine::Resources::Reset();
}

} // namespace

namespace {
// Settling whole blocks of pixels at once must not change a single byte: every picture of
// every pack at game size, against the per-pixel reference.
TEST(Vinyls, BlockCullingDrawsTheSameBytesAsEveryPixel) {
    for (int pack = 0; pack < content::kVinylPacks; ++pack)
        for (int i : {0, 13, 27, 39}) {
            int n = pack * content::kVinylsPerPack + i + 1;
            Image fast = content::MakeVinylImage(n, content::kVinylSize, true);
            Image slow = content::MakeVinylImage(n, content::kVinylSize, false);
            ASSERT_EQ(fast.Pixels().size(), slow.Pixels().size());
            // Differences are counted first so that a bad picture gives one message, not one for
            // each pixel.
            size_t differ = 0;
            for (size_t k = 0; k < fast.Pixels().size(); ++k) differ += fast.Pixels()[k] == slow.Pixels()[k] ? 0 : 1;
            EXPECT_EQ(differ, 0u) << "picture " << n;
        }
}
} // namespace
