/*
 * Checks how decal pictures are prepared and composed into the one atlas texture a car wears. The
 * Atlas fixture sets up a transparent base and an area for each side; a test makes layers with
 * Layer, adds them with AddDecal or UpdateDecals, and reads pixels back with At. The atlas keeps
 * what was drawn before, so the order of layers within a test matters. Tests of rotation, shear,
 * flip and scale call Init on a layer instead and look at its prepared picture without using the
 * atlas.
 */
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/car/components/CarDecals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

using namespace engine;

namespace {

const Color kRed{1, 0, 0, 1}, kBlue{0, 0, 1, 1}, kClear{0, 0, 0, 0};

std::shared_ptr<Texture> Solid(int w, int h, Color c) {
    auto t = Texture::Create(w, h);
    t->Fill(c);
    return t;
}

// A 1024 atlas over a transparent base; the left side owns one 50-unit square.
struct Atlas : ::testing::Test {
    Runtime rt;
    CarDecals decals;
    // Captures from before SetUp, so warnings logged at any point in a test can be looked up.
    LogCapture log;
    void SetUp() override {
        // The base texture and the areas are filled in before SetTextures, which prepares each
        // side from them. At 1024 the atlas is as large as the base, so area units and pixels are
        // the same.
        decals.textureSource = Solid(1024, 1024, kClear);
        decals.leftSideRects = {Rect(100, 100, 50, 50)};
        decals.leftSideCenter = {120, 120};
        decals.rightSideRects = {Rect(600, 600, 100, 100)};
        decals.rightSideCenter = {650, 650};
        decals.SetTextures(Decal::Side::LeftSide, 1024, true);
        decals.SetTextures(Decal::Side::RightSide, 1024, true);
    }
    Decal Layer(std::shared_ptr<Texture> pic, Decal::Side side = Decal::Side::LeftSide) {
        Decal d;
        d.decalImage = std::move(pic);
        d.side = side;
        return d;
    }
    // Goes through decals on each call, so it reads the current atlas even if SetTextures has put
    // in another one.
    Color At(int x, int y) { return decals.decalsMainTexture->GetPixel(x, y); }
};

// The tolerance covers rounding to 8 bits: 0.5 is stored as 128 / 255, about 0.502.
void ExpectColor(const Color& got, const Color& want, const char* where) {
    EXPECT_NEAR(got.r, want.r, 0.01) << where;
    EXPECT_NEAR(got.g, want.g, 0.01) << where;
    EXPECT_NEAR(got.b, want.b, 0.01) << where;
    EXPECT_NEAR(got.a, want.a, 0.01) << where;
}

} // namespace

TEST_F(Atlas, PlacesAroundTheAreaCentreAndClipsToItsRectangles) {
    Decal d = Layer(Solid(4, 4, kRed));
    decals.AddDecal(d, 0);
    // centre 120 minus the pivot of 2: pixels 118..121
    ExpectColor(At(118, 118), kRed, "lower-left corner of the picture");
    ExpectColor(At(121, 121), kRed, "upper-right corner");
    ExpectColor(At(122, 121), kClear, "just right of it");
    ExpectColor(At(117, 118), kClear, "just left of it");

    Decal edge = Layer(Solid(4, 4, kBlue));
    // The centre (120, 120) plus this offset, less the pivot of 2, gives columns 98 to 101 and
    // rows 128 to 131. The rectangle starts at column 100, so columns 98 and 99 are cut off.
    edge.position = {-20, 10}; // x0 = 98: half of it lies left of the rectangle
    decals.AddDecal(edge, 0);
    ExpectColor(At(99, 128), kClear, "outside the area's rectangle");
    ExpectColor(At(100, 128), kBlue, "first column inside");
    ExpectColor(At(101, 131), kBlue, "last column inside");
    ExpectColor(At(102, 128), kClear, "past the picture");
}

TEST_F(Atlas, BlendsByTheLayerAlphaAndTint) {
    Decal base = Layer(Solid(4, 4, kRed));
    decals.AddDecal(base, 0);
    // Half of the red stays and half blue is added. Alpha would be 1.5 and is held at 1.
    Decal over = Layer(Solid(4, 4, Color(0, 0, 1, 0.5f)));
    decals.AddDecal(over, 0);
    ExpectColor(At(119, 119), Color(0.5f, 0, 0.5f, 1), "half blue over red");

    Decal tinted = Layer(Solid(4, 4, Color::White()));
    // Moves the picture to pixels 128 to 131, clear of the earlier layers, so the tint is seen
    // without blending.
    tinted.position = {10, 10};
    tinted.color = Color(0, 1, 0, 1);
    decals.AddDecal(tinted, 0);
    ExpectColor(At(129, 129), Color(0, 1, 0, 1), "white picture tinted green on empty atlas");
}

TEST_F(Atlas, SeeThroughLayersAddTheirAlphaUpToOne) {
    // On an empty pixel the first layer is taken as it is; each later one blends the colour
    // by its own alpha and adds its alpha, capped at one.
    struct Step {
        Color picture;
        Color want;
    } steps[] = {
        {Color(1, 0, 0, 0.25f), Color(1, 0, 0, 0.25f)},
        {Color(0, 0, 1, 0.5f), Color(0.5f, 0, 0.5f, 0.75f)},
        {Color(0, 1, 0, 0.5f), Color(0.25f, 0.5f, 0.25f, 1)},
        {Color(1, 1, 1, 0.2f), Color(0.4f, 0.6f, 0.4f, 1)},
    };
    // All steps draw on the same pixels. The third halves (0.5, 0, 0.5) and adds half green for
    // (0.25, 0.5, 0.25), and its alpha of 0.75 + 0.5 is capped at 1. The fourth keeps 0.8 of that
    // and adds 0.2 white for (0.4, 0.6, 0.4).
    for (const Step& k : steps) {
        Decal d = Layer(Solid(4, 4, k.picture));
        decals.AddDecal(d, 0);
        ExpectColor(At(119, 119), k.want, "stacked see-through layers");
    }
}

TEST_F(Atlas, RotationShearAndFlipPrepareThePicture) {
    // 40 wide, 20 high: left half red, right half blue. Pictures are sampled bilinearly, so
    // the checks stay away from the edges and the seam.
    auto pic = Texture::Create(40, 20);
    // With Repeat, bilinear samples at the left edge would mix in blue from the right edge.
    pic->SetWrap(WrapMode::Clamp);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) pic->SetPixel(x, y, x < 20 ? kRed : kBlue);

    Decal turned = Layer(pic);
    turned.rotation = 90;
    turned.Init(1);
    EXPECT_EQ(turned.width, 20);
    EXPECT_EQ(turned.height, 40);
    // A turn by 90 degrees puts the picture's left end at the top.
    ExpectColor(turned.decal->GetPixel(10, 34), kRed, "top after the turn");
    ExpectColor(turned.decal->GetPixel(10, 5), kBlue, "bottom after the turn");

    auto square = Solid(40, 40, kRed);
    square->SetWrap(WrapMode::Clamp);
    Decal sheared = Layer(square);
    sheared.perspective = 0.5f;
    // Each row is shifted right by half its height, so row 37 covers about columns 18 to 58 and
    // row 2 about 1 to 41. The four points checked below lie just inside or outside those spans.
    sheared.Init(1);
    EXPECT_EQ(sheared.width, 60) << "a shear of one half widens the box by half its height";
    EXPECT_EQ(sheared.height, 40);
    ExpectColor(sheared.decal->GetPixel(2, 37), kClear, "the top-left corner is sheared away");
    ExpectColor(sheared.decal->GetPixel(57, 2), kClear, "so is the bottom-right one");
    ExpectColor(sheared.decal->GetPixel(4, 2), kRed, "the bottom row starts at the left edge");
    ExpectColor(sheared.decal->GetPixel(55, 37), kRed, "the top row ends at the right edge");

    auto rows = Texture::Create(20, 20);
    rows->SetWrap(WrapMode::Clamp);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) rows->SetPixel(x, y, y < 10 ? kRed : kBlue);
    Decal flipped = Layer(rows);
    flipped.flip = true;
    flipped.Init(1);
    ExpectColor(flipped.decal->GetPixel(10, 3), kBlue, "flip puts the top half at the bottom");
    ExpectColor(flipped.decal->GetPixel(10, 16), kRed, "and the bottom half at the top");
}

TEST_F(Atlas, AScaledPictureIsTheTexturesOwnBilinearSampleToALevel) {
    // An uneven picture, clamped and repeating, shrunk one way and stretched the other.
    for (WrapMode wrap : {WrapMode::Clamp, WrapMode::Repeat}) {
        auto pic = Texture::Create(37, 23);
        pic->SetWrap(wrap);
        for (int y = 0; y < 23; ++y)
            for (int x = 0; x < 37; ++x)
                pic->SetPixel32(x, y, {std::uint8_t(x * 7 % 256), std::uint8_t(y * 11 % 256),
                                       std::uint8_t((x * y) % 256), std::uint8_t((x + y) * 5 % 256)});
        Decal d = Layer(pic);
        d.scale = {1.7f, 0.6f};
        d.Init(1);
        // Sizes are cut down, not rounded: 37 * 1.7 = 62.9 gives 62, and 23 * 0.6 = 13.8 gives 13.
        ASSERT_EQ(d.width, 62);
        ASSERT_EQ(d.height, 13);
        int worst = 0;
        for (int row = 0; row < d.height; ++row)
            for (int col = 0; col < d.width; ++col) {
                // The sample point is col / width with no half-pixel offset, so column 0 reads u =
                // 0. An offset would shift the whole picture and break the match.
                Color32 want = Color32::From(pic->GetPixelBilinear(float(col) / 62.f, float(row) / 13.f));
                Color32 got = d.decal->GetPixel32(col, row);
                for (auto [a, b] : {std::pair{got.r, want.r}, {got.g, want.g}, {got.b, want.b}, {got.a, want.a}})
                    worst = std::max(worst, std::abs(int(a) - int(b)));
            }
        // One level out of 255 is allowed for rounding; `worst` is the largest difference over all
        // pixels and channels.
        EXPECT_LE(worst, 1) << (wrap == WrapMode::Clamp ? "clamped" : "repeating");
    }
}

TEST_F(Atlas, TheSentAtlasIsItsPixelsRowByRowFromTheBottom) {
    // What online play sends of a city car: 512 x 512, four bytes a pixel, level 0 first.
    decals.SetTextures(Decal::Side::LeftSide, 512, true);
    Decal d = Layer(Solid(6, 6, kRed));
    decals.AddDecal(d, 0);
    const Texture& atlas = *decals.decalsMainTexture;
    std::vector<std::uint8_t> bytes = decals.GetDecalsTextureBytes();
    // At least, not exactly, because level 0 comes first and smaller levels may follow it.
    ASSERT_GE(bytes.size(), size_t(512 * 512 * 4));
    for (auto [x, y] : {std::pair{0, 0}, {57, 57}, {60, 61}, {511, 300}}) {
        // Pixel (511, 300) starts at byte (300 * 512 + 511) * 4 = 616444.
        const std::uint8_t* p = &bytes[(size_t(y) * 512 + size_t(x)) * 4];
        Color32 c = atlas.GetPixel32(x, y);
        EXPECT_EQ((Color32{p[0], p[1], p[2], p[3]}), c) << x << ", " << y;
    }
    // The receiving end: loading the same bytes into an empty texture of equal size must give back
    // every pixel.
    auto received = Texture::Create(512, 512);
    ASSERT_TRUE(received->LoadRawTextureData(bytes));
    EXPECT_TRUE(std::equal(received->Pixels32().begin(), received->Pixels32().end(), atlas.Pixels32().begin()));
}

TEST_F(Atlas, RightSideMirrorsVerticalPositionUnlessTheModelFlipsIt) {
    Decal d = Layer(Solid(4, 4, kRed), Decal::Side::RightSide);
    // The right side's centre is 650, so an offset of +20 lands at 650 - 20 = 630.
    d.position = {0, 20};
    decals.AddDecal(d, 0);
    ExpectColor(At(650, 630), kRed, "moved down on the right side");
    ExpectColor(At(650, 670), kClear, "not up");

    // Changed between two layers: the new setting applies to the next AddDecal, which now lands at
    // 650 + 20 = 670.
    decals.rightSideFlipVertical = true;
    Decal e = Layer(Solid(4, 4, kBlue), Decal::Side::RightSide);
    e.position = {0, 20};
    decals.AddDecal(e, 0);
    ExpectColor(At(650, 670), kBlue, "moved up when the model flips the side");
}

TEST_F(Atlas, UpdateSkipsMissingPicturesAndRefusesOverlap) {
    auto good = std::make_shared<Decal>(Layer(Solid(4, 4, kRed)));
    auto missing = std::make_shared<Decal>(Layer(nullptr));
    // The missing picture comes first, so an update that stopped there would leave the good layer
    // undrawn.
    decals.decalsList = {missing, good};
    decals.inGarage = true; // the garage composes at full size
    decals.UpdateDecals(Decal::Side::LeftSide, false, true, false);
    ExpectColor(At(119, 119), kRed, "the layer after a missing picture still composes");
    // The flag has to be cleared even though a layer was skipped, or later updates would be
    // refused.
    EXPECT_FALSE(decals.updatingDecals);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "SetTextures(LeftSide)"));

    // Set by hand to stand for an update still in progress; the call must then log its warning.
    decals.updatingDecals = true;
    decals.UpdateDecals(Decal::Side::LeftSide, false, true, false);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "UpdateDecals(): updatingDecals is true!"));
}
