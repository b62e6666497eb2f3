// The vinyl editor's layer work: prices, the pack grids, new layers and tool resets, mirror,
// order, drags and two-finger gestures, and the read-outs.
#include "game/garage/DecalHelper.h"
#include "game/garage/VinylLayers.h"

#include <gtest/gtest.h>

using Side = Decal::Side;
using vinyl::LayerTool;

namespace {
std::shared_ptr<Decal> Layer(Side side, const std::string& picture, bool changed = true) {
    auto d = vinyl::NewLayer(side, engine::Color::White());
    d->imageName = picture;
    d->changed = changed;
    return d;
}
} // namespace

TEST(VinylPriceTest, ChargesChangedLayersByTheirPack) {
    vinyl::Layers layers{Layer(Side::LeftSide, "87")};
    EXPECT_EQ(vinyl::DecalsPrice(layers), 230);
    layers.push_back(Layer(Side::TopHood, "40"));  // last of pack 0
    layers.push_back(Layer(Side::TopHood, "41"));  // first of pack 1
    layers.push_back(Layer(Side::TopHood, "600", false));
    EXPECT_EQ(vinyl::DecalsPrice(layers), 230 + 50 + 80);
    for (auto& d : layers) d->changed = false; // what buying does through SaveDecals
    EXPECT_EQ(vinyl::DecalsPrice(layers), 0);
    // A picture outside the library costs nothing rather than reading past the price table.
    EXPECT_EQ(vinyl::DecalsPrice({Layer(Side::LeftSide, "601"), Layer(Side::LeftSide, "x")}), 0);
}

TEST(VinylPackTest, GridCellsAndLevels) {
    const engine::Vec2 grid{1000.f, 400.f};
    struct Cell { int pack; engine::Vec2 p; int picture; };
    const Cell cells[] = {
        {3, {5.f, 395.f}, 121},   // top-left
        {3, {995.f, 5.f}, 160},   // bottom-right
        {0, {105.f, 395.f}, 2},   // second of the top row
        {0, {5.f, 295.f}, 11},    // start of the second row
        {14, {1000.f, 0.f}, 600}, // the very corner stays in the grid
    };
    for (const Cell& c : cells) {
        SCOPED_TRACE(c.picture);
        EXPECT_EQ(vinyl::PictureAt(c.pack, c.p, grid), c.picture);
    }
    EXPECT_FALSE(vinyl::PackUnlocked(3, 19));
    EXPECT_TRUE(vinyl::PackUnlocked(3, 20));
    EXPECT_TRUE(vinyl::PackUnlocked(9, 1));
    EXPECT_FALSE(vinyl::PackUnlocked(15, 99));
}

TEST(VinylLayerTest, RightSideStartsTurnedAndToolsReset) {
    auto d = vinyl::NewLayer(Side::RightSide, engine::Color(1, 0, 0));
    EXPECT_FLOAT_EQ(d->rotation, 180.f);
    d->rotation = 42.f;
    d->scale = {2.f, 3.f};
    d->perspective = 0.5f;
    vinyl::ResetTool(*d, LayerTool::Rotation);
    EXPECT_FLOAT_EQ(d->rotation, 180.f);
    EXPECT_EQ(d->scale, engine::Vec2(2.f, 3.f));
    vinyl::ResetTool(*d, LayerTool::Scale);
    EXPECT_EQ(d->scale, engine::Vec2(1.f));
    vinyl::ResetTool(*d, LayerTool::Perspective);
    EXPECT_FLOAT_EQ(d->perspective, 0.f);
    EXPECT_FLOAT_EQ(vinyl::NewLayer(Side::LeftSide, {})->rotation, 0.f);
}

TEST(VinylLayerTest, MirrorsToTheOtherSideOrAcrossTheArea) {
    struct Case { Side from, to; engine::Vec2 pos; float rot; engine::Vec2 wantPos; float wantRot; };
    const Case cases[] = {
        {Side::LeftSide, Side::RightSide, {10, 20}, 15, {10, 20}, 15},
        {Side::RightSide, Side::LeftSide, {10, 20}, 15, {10, 20}, 15},
        {Side::TopHood, Side::TopHood, {10, 20}, 15, {10, -20}, 15},
        {Side::BumperFront, Side::BumperFront, {10, 20}, 30, {-10, 20}, 210},
        {Side::BumperRear, Side::BumperRear, {10, 20}, 30, {-10, 20}, 210},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Decal::SideName(c.from));
        auto d = Layer(c.from, "5", false);
        d->position = c.pos;
        d->rotation = c.rot;
        d->scale = {1.5f, 0.5f};
        d->color = engine::Color(0, 1, 0);
        auto m = vinyl::Mirrored(*d);
        EXPECT_EQ(m->side, c.to);
        EXPECT_EQ(m->position, c.wantPos);
        EXPECT_FLOAT_EQ(m->rotation, c.wantRot);
        EXPECT_TRUE(m->flip);
        EXPECT_TRUE(m->changed);
        EXPECT_EQ(m->imageName, "5");
        EXPECT_EQ(m->scale, d->scale);
        EXPECT_FLOAT_EQ(m->color.g, 1.f);
        EXPECT_FALSE(d->changed); // the edited layer stays as it was
    }
}

TEST(VinylLayerTest, UpAndDownStayWithinTheArea) {
    auto a = Layer(Side::LeftSide, "1", false), b = Layer(Side::TopHood, "2", false),
         c = Layer(Side::LeftSide, "3", false);
    vinyl::Layers layers{a, b, c};
    EXPECT_EQ(vinyl::MoveLayer(layers, 2, +1), 2); // already the last of the left side
    EXPECT_EQ(layers, (vinyl::Layers{a, b, c}));
    EXPECT_FALSE(c->changed);
    EXPECT_EQ(vinyl::MoveLayer(layers, 1, -1), 1); // the only top layer
    EXPECT_EQ(vinyl::MoveLayer(layers, 0, +1), 2); // skips the top layer
    EXPECT_EQ(layers, (vinyl::Layers{c, b, a}));
    EXPECT_TRUE(a->changed);
    EXPECT_EQ(vinyl::MoveLayer(layers, 2, -1), 0);
    EXPECT_EQ(layers, (vinyl::Layers{a, b, c}));
}

TEST(VinylGestureTest, DragsNegatedOnTheRightSideWithLocksAndLimits) {
    auto r = vinyl::NewLayer(Side::RightSide, {});
    vinyl::Drag(*r, {10.f, 4.f}, 1.f, false, false);
    EXPECT_FLOAT_EQ(r->position.x, -10.f);
    EXPECT_FLOAT_EQ(r->position.y, 4.f);
    DecalHelper h;
    h.SetText(*r);
    EXPECT_EQ(h.positionX, "10");
    EXPECT_EQ(h.positionY, "4");
    EXPECT_EQ(h.rotation, "180°");
    EXPECT_EQ(h.scaleX, "100%");

    auto l = vinyl::NewLayer(Side::LeftSide, {});
    vinyl::Drag(*l, {10.f, 4.f}, 0.25f, false, true);
    EXPECT_EQ(l->position, engine::Vec2(2.5f, 0.f));
    vinyl::Drag(*l, {1e6f, -1e6f}, 1.f, false, false);
    EXPECT_EQ(l->position, engine::Vec2(1024.f, -1024.f));
}

TEST(VinylGestureTest, PositionChangeKoefFollowsTheDragSpeed) {
    EXPECT_FLOAT_EQ(vinyl::PositionChangeKoef(100.f, 0.f, 720.f), 0.25f);
    EXPECT_FLOAT_EQ(vinyl::PositionChangeKoef(7.2f, 1.f, 720.f), 0.25f);   // 1% of the screen a second
    EXPECT_FLOAT_EQ(vinyl::PositionChangeKoef(216.f, 1.f, 720.f), 0.625f); // 30%, half way
    EXPECT_FLOAT_EQ(vinyl::PositionChangeKoef(720.f, 0.1f, 720.f), 1.f);
}

TEST(VinylGestureTest, TwoFingersRotateScaleAndShear) {
    vinyl::TwoFingerStart s;
    s.touch1 = {0.f, 0.f};
    s.touch2 = {100.f, 0.f};
    s.scale = {1.f, 2.f};
    auto d = vinyl::NewLayer(Side::LeftSide, {});
    vinyl::ApplyTwoFinger(*d, LayerTool::Scale, s, {-50.f, 0.f}, {150.f, 0.f}, true);
    EXPECT_FLOAT_EQ(d->scale.x, 2.f);
    EXPECT_FLOAT_EQ(d->scale.y, 4.f);
    vinyl::ApplyTwoFinger(*d, LayerTool::Scale, s, {0.f, 0.f}, {1000.f, 0.f}, true);
    EXPECT_FLOAT_EQ(d->scale.x, 5.f); // held to the largest scale
    // Without proportional scaling a quarter turn of the layer swaps the axes.
    s.touch2 = {100.f, 100.f};
    d->rotation = 90.f;
    vinyl::ApplyTwoFinger(*d, LayerTool::Scale, s, {0.f, 0.f}, {200.f, 100.f}, false);
    EXPECT_FLOAT_EQ(d->scale.x, 1.f);
    EXPECT_FLOAT_EQ(d->scale.y, 3.f);

    // A clockwise quarter turn (y grows downward on screen is not assumed: the cross product decides).
    s.touch2 = {100.f, 0.f};
    s.rotation = 170.f;
    vinyl::ApplyTwoFinger(*d, LayerTool::Rotation, s, {0.f, 0.f}, {0.f, -100.f}, true);
    EXPECT_FLOAT_EQ(d->rotation, -100.f); // 260 wrapped by one turn
    d->flip = true;
    vinyl::ApplyTwoFinger(*d, LayerTool::Rotation, s, {0.f, 0.f}, {0.f, -100.f}, true);
    EXPECT_FLOAT_EQ(d->rotation, 80.f);
    d->flip = false;
    s.perspective = 0.5f;
    vinyl::ApplyTwoFinger(*d, LayerTool::Perspective, s, {0.f, 0.f}, {0.f, -100.f}, true);
    EXPECT_FLOAT_EQ(d->perspective, 1.f);
    vinyl::ApplyTwoFinger(*d, LayerTool::Perspective, s, {0.f, 0.f}, {100.f, -100.f}, true);
    EXPECT_FLOAT_EQ(d->perspective, 1.f); // 0.5 + 45/90, at the limit
}
