/*
 * Checks the paint component on the toy car: what is painted must show in the materials and read
 * back as the same colour and finish. The fixture builds a fresh tree for each test, sets a racer
 * level high enough for all finishes, wires the tree and only then initialises the paint. Tests
 * paint through the component, then compare its getters with colours taken straight from the
 * materials. That second route shows where a stored colour differs from the one asked for, as with
 * windows and lamps. The wheel tests also steer the component through the side kept in the fake
 * tuning.
 */
#include "CarTree.h"

#include "engine/core/Runtime.h"
#include "game/records/PlayerData.h"
#include "game/records/RacerLevel.h"

#include <gtest/gtest.h>

using namespace engine;
using Part = CarPaint::Part;
using Side = CarTuningParts::WheelsSide;

namespace {

// Experience that reaches `level`.
std::int32_t ExperienceFor(int level) {
    // Climbs in steps of ten, so the result is the first multiple of ten that reaches the level,
    // and 0 if the level is reached without experience. The level must be one that can be reached,
    // as nothing else ends the loop.
    std::int32_t e = 0;
    while (RacerLevel::LevelOf(e) < level) e += 10;
    return e;
}

class Paint : public ::testing::Test {
protected:
    // Declared before the tree, so it is constructed first and destroyed last; the car's objects
    // live entirely within its lifetime.
    Runtime rt;
    std::unique_ptr<Object> tmpl = Object::CreateTemplate("civic");
    CarTree t = CarTree::Build(tmpl.get());
    CarPaint& paint = *t.paint;

    void SetUp() override {
        PlayerData::data = std::make_unique<PlayerData>();
        // Has to be set before Init, which works out from the level how many finishes are open.
        PlayerData::data->racerLevel = ExperienceFor(RacerLevel::perlPaint);
        t.Wire();
        paint.Init();
    }
    void TearDown() override { PlayerData::data.reset(); }
    // The token must exist on the car, because the found material is used without a null check.
    Color MaterialColor(const std::string& token) { return t.FindMaterial(token)->MainColor(); }
};

const Color kRed{0.9f, 0.1f, 0.2f, 1.f};
const Color kTeal{0.1f, 0.6f, 0.5f, 1.f};
const Color kGold{0.8f, 0.7f, 0.1f, 1.f};

} // namespace

// Runs each listed part through each finish, so a part that shares a material slot or loses its
// finish shows up by name in the trace.
TEST_F(Paint, EveryBodyPartAndFinishReadsBackFromTheMaterials) {
    const Part parts[] = {Part::All,  Part::Body,  Part::Roof, Part::Doors,       Part::Trunk,     Part::Mirrors,
                          Part::Wing, Part::Skirt, Part::Hood, Part::FrontBumper, Part::RearBumper};
    ASSERT_EQ(paint.materialsCount, 5);
    for (Part p : parts)
        for (int finish = 0; finish < CarPaint::kFinishCount; ++finish) {
            SCOPED_TRACE("part " + std::to_string(int(p)) + " finish " + std::to_string(finish));
            paint.SetMaterial(finish);
            // Set for the plain finishes too, to show that they drop it: finish 2 reads back
            // black, finish 3 reads back gold.
            paint.secondColor = kGold;
            paint.PaintPart(p, kRed);
            EXPECT_TRUE(Near(paint.GetPartColor(p), kRed));
            EXPECT_EQ(paint.GetPartMaterial(p), finish);
            // only the two-tone finishes keep a second colour
            Color second = finish >= 3 ? kGold : Color::Black();
            EXPECT_TRUE(Near(paint.GetPartSecondColor(p), second));
        }
}

// Paints from the widest part to the narrowest. Starting with the whole car in teal gives the
// panels a known colour, so any spill from the later body and roof paint is visible.
TEST_F(Paint, PartsComposeAsTheBodyAndTheWholeCar) {
    paint.PaintPart(Part::All, kTeal);
    for (auto& name : CarTree::BodyMaterialNames()) EXPECT_TRUE(Near(MaterialColor(name), kTeal)) << name;
    EXPECT_FALSE(Near(MaterialColor("trim_black"), kTeal));
    EXPECT_FALSE(Near(MaterialColor("window"), kTeal));

    paint.PaintPart(Part::Body, kRed); // flank, roof, doors, boot; not the panels around them
    for (const char* n : {"body_LeftSide", "roof_TopHood", "doors_LeftSide", "trunk_TopHood"})
        EXPECT_TRUE(Near(MaterialColor(n), kRed)) << n;
    for (const char* n : {"hood_TopHood", "bumperF_BumperFront", "mirrors", "wing"})
        EXPECT_TRUE(Near(MaterialColor(n), kTeal)) << n;

    paint.PaintPart(Part::Roof, kGold);
    EXPECT_TRUE(Near(MaterialColor("roof_TopHood"), kGold));
    // Roof and doors sit on the same renderer, so this shows that paint goes to single materials
    // and not to the whole renderer.
    EXPECT_TRUE(Near(MaterialColor("doors_LeftSide"), kRed));
}

TEST_F(Paint, WindowsLightsAndNeonKeepTheirOwnRules) {
    paint.PaintPart(Part::Windows, Color(0.8f, 0.4f, 0.2f, 1.f));
    // Glass stores half of each colour channel and a fixed alpha: 0.8, 0.4, 0.2 becomes 0.4, 0.2,
    // 0.1 with 0.7. The getter has to undo the halving.
    EXPECT_TRUE(Near(MaterialColor("window"), Color(0.4f, 0.2f, 0.1f, 0.7f)));
    EXPECT_TRUE(Near(paint.GetPartColor(Part::Windows), Color(0.8f, 0.4f, 0.2f, 1.f)));

    paint.PaintPart(Part::Lights, Color(1.f, 0.f, 0.5f, 1.f));
    EXPECT_TRUE(Near(paint.GetPartColor(Part::Lights), Color(1.f, 0.f, 0.5f, 1.f)));
    // The colour channels are lifted towards white, fitting 0.5 plus 0.3 times the input: 1 gives
    // 0.8, 0 gives 0.5 and 0.5 gives 0.65.
    EXPECT_TRUE(Near(MaterialColor("lightsnew"), Color(0.8f, 0.5f, 0.65f, 1.3f)));

    for (Part p : {Part::Windows, Part::Lights, Part::Neon}) {
        EXPECT_EQ(paint.GetPartMaterial(p), 0);
        EXPECT_EQ(paint.GetPartSecondColor(p), Color::Black());
    }
}

// The cases sit close on both sides of the limit: 0.01 in each channel hides the strips, and
// raising red alone to 0.02 shows them.
TEST_F(Paint, DarkNeonHidesTheStripsAndBrighterShowsThem) {
    struct Case {
        Color c;
        bool shown;
    } cases[] = {{{0.01f, 0.01f, 0.01f, 1}, false}, {{0.02f, 0.01f, 0.01f, 1}, true},
                 {{0.f, 0.f, 0.f, 1}, false},       {{0.5f, 0.f, 1.f, 1}, true}};
    for (const Case& c : cases) {
        paint.PaintPart(Part::Neon, c.c);
        for (Object* strip : t.neon) EXPECT_EQ(strip->ActiveSelf(), c.shown) << c.c.r;
        // The colour must read back even while the strips are hidden, so hiding may not discard
        // it.
        EXPECT_TRUE(Near(paint.GetPartColor(Part::Neon), c.c));
    }
}

TEST_F(Paint, NeonModesBlinkAtTheirSpeeds) {
    const float speeds[] = {1, 2, 4, 6, 8};
    for (int mode = 1; mode <= 5; ++mode) {
        paint.SetNeonType(mode);
        EXPECT_TRUE(t.blink->blink);
        EXPECT_FLOAT_EQ(t.blink->speed, speeds[mode - 1]);
    }
    // A mode past the end is held at the last one, so 6 reads back as 5; mode 0 turns blinking
    // off.
    paint.SetNeonType(6);
    EXPECT_EQ(paint.GetNeonType(), 5);
    paint.SetNeonType(0);
    EXPECT_FALSE(t.blink->blink);
}

// Follows one alpha value through a whole sweep. At speed 4 it moves by 0.4 in each 0.1 second
// step, so the expected numbers depend on the order and length of the steps before them.
TEST_F(Paint, NeonBlinkSweepsAlphaDownAndUpThenRestsAtFull) {
    NeonBlink& b = *t.blink;
    b.Awake(); // a template never wakes; take the strips' alpha as a live car would
    ASSERT_TRUE(b.toZero);
    paint.SetNeonType(3); // speed 4: full to dark in a quarter second
    auto alphaOfStrip = [&](int n) { return t.neon[size_t(n)]->Find("neon")->GetComponent<MeshRenderer>()->GetMaterial()->GetFloat("_Alpha"); };
    b.Step(0.1f);
    EXPECT_NEAR(b.alpha, 0.6f, 1e-5f);
    for (int n = 0; n < 4; ++n) EXPECT_NEAR(alphaOfStrip(n), 0.6f, 1e-5f);
    // 0.6 minus 4 × 0.2 would be -0.2; the value is held at 0 and the direction flips.
    b.Step(0.2f); // reaches 0 and turns
    EXPECT_FLOAT_EQ(b.alpha, 0.f);
    EXPECT_FALSE(b.toZero);
    b.Step(0.1f);
    EXPECT_NEAR(b.alpha, 0.4f, 1e-5f);

    paint.SetNeonType(0); // stops blinking: back to full at the same speed, then stays
    // Goes on from 0.4 and adds 0.4, rather than jumping to full when blinking ends.
    b.Step(0.1f);
    EXPECT_NEAR(b.alpha, 0.8f, 1e-5f);
    b.Step(1.f);
    EXPECT_FLOAT_EQ(b.alpha, 1.f);
    EXPECT_FLOAT_EQ(alphaOfStrip(3), 1.f);
}

// White on all wheels first, then red on the rear axle and teal on the front rims, so each later
// check can tell which axle and which part was touched.
TEST_F(Paint, WheelSideLimitsPaintingAndReading) {
    paint.PaintPart(Part::Wheels, Color::White());
    t.tuning->side = Side::Rear;
    paint.PaintPart(Part::Wheels, kRed);
    for (int i = 0; i < 4; ++i) {
        Color expect = i >= 2 ? kRed : Color::White();
        EXPECT_TRUE(Near(t.WheelPartColor(t.tuning->wheels[size_t(i)].Get(), "wheel_tyre"), expect)) << i;
        EXPECT_TRUE(Near(t.WheelPartColor(t.tuning->wheels[size_t(i)].Get(), "wheel_face"), expect)) << i;
    }
    t.tuning->side = Side::Front;
    paint.PaintPart(Part::Rims, kTeal);
    EXPECT_TRUE(Near(t.WheelPartColor(t.tuning->rims[0].Get(), "wheel_face"), kTeal));
    EXPECT_TRUE(Near(t.WheelPartColor(t.tuning->rims[2].Get(), "wheel_face"), kRed));
    // Rim paint reaches the face only, so the front tyre keeps the white from the first step.
    EXPECT_TRUE(Near(t.WheelPartColor(t.tuning->wheels[0].Get(), "wheel_tyre"), Color::White()));

    // reading: All and Rear report the rear pair, Front the front pair
    t.tuning->side = Side::All;
    EXPECT_TRUE(Near(paint.GetPartColor(Part::Wheels), kRed));
    EXPECT_TRUE(Near(paint.GetPartColor(Part::Rims), kRed));
    t.tuning->side = Side::Front;
    EXPECT_TRUE(Near(paint.GetPartColor(Part::Wheels), Color::White()));
    EXPECT_TRUE(Near(paint.GetPartColor(Part::Rims), kTeal));
}

// A rear wheel index of 0 means stock wheels. The callipers keep their gold paint meanwhile, since
// setting the index to 4 brings the same colour and finish back without painting again.
TEST_F(Paint, BrakesOnStockWheelsReadAsTheModelsColour) {
    paint.SetMaterial(2);
    paint.PaintPart(Part::Brakes, kGold);
    t.tuning->s.wheelsRear = 0;
    EXPECT_TRUE(Near(paint.GetPartColor(Part::Brakes), paint.defaultBrakesColor));
    EXPECT_EQ(paint.GetPartMaterial(Part::Brakes), 0);
    t.tuning->s.wheelsRear = 4;
    EXPECT_TRUE(Near(paint.GetPartColor(Part::Brakes), kGold));
    EXPECT_EQ(paint.GetPartMaterial(Part::Brakes), 2);
}

// Side, finish and neon are moved off their defaults first, otherwise the reset could do nothing
// and still pass.
TEST_F(Paint, DefaultPaintAndMissingParts) {
    t.tuning->side = Side::Front;
    paint.SetMaterial(3);
    paint.PaintPart(Part::Neon, kRed);
    paint.PaintAllDefault();
    EXPECT_EQ(paint.GetMaterial(), 0);
    EXPECT_TRUE(Near(MaterialColor("hood_TopHood"), paint.defaultCarColor));
    EXPECT_EQ(paint.GetPartMaterial(Part::Hood), 0);
    // The default glass colour is black; halving leaves it black and only the fixed alpha of 0.7
    // remains.
    EXPECT_TRUE(Near(MaterialColor("window"), Color(0, 0, 0, 0.7f)));
    EXPECT_TRUE(Near(paint.GetPartColor(Part::Lights), Color::White()));
    EXPECT_FALSE(t.neon[0]->ActiveSelf());
    EXPECT_EQ(paint.GetNeonType(), 0);
    // wheels and brakes on both axles, and the garage's wheel side is left as it was
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(Near(t.WheelPartColor(t.tuning->wheels[size_t(i)].Get(), "wheel_tyre"), Color::White()));
        EXPECT_TRUE(Near(t.WheelPartColor(t.tuning->callipers[size_t(i)].Get(), "brakes"), paint.defaultBrakesColor));
    }
    EXPECT_EQ(t.tuning->side, Side::Front);

    // a model without mirrors reads them back as black gloss
    Object::DestroyImmediate(t.body->Find("mirrors_part"));
    // The search must run again after the object is destroyed, so that the component works from
    // the parts still on the car.
    paint.FindParts(t.root);
    EXPECT_EQ(paint.GetPartColor(Part::Mirrors), Color::Black());
    EXPECT_EQ(paint.GetPartMaterial(Part::Mirrors), 0);
}

TEST_F(Paint, FinishesOpenWithTheRacerLevel) {
    struct Case {
        int level, count;
    } cases[] = {{1, 1}, {RacerLevel::matPaint, 2}, {RacerLevel::metallicPaint, 3}, {RacerLevel::chameleonPaint, 4},
                 {RacerLevel::perlPaint, 5}};
    for (const Case& c : cases) {
        PlayerData::data->racerLevel = ExperienceFor(c.level);
        // A new level counts only after Init has run again.
        paint.Init();
        EXPECT_EQ(paint.materialsCount, c.count) << c.level;
        // Asks for the highest finish each time; the choice is held at the last open one, so with
        // two finishes open, 4 becomes 1.
        paint.SetMaterial(4);
        EXPECT_EQ(paint.GetMaterial(), c.count - 1);
    }
}
