// Rivals: which cars and powers a race alone picks, and what a car model becomes as a rival
// (the computer drives it, its save and paint parts are gone, one random body kit and one of
// the five rival colours, no neon).
#include "TrafficFixture.h"

#include "content/cars/CarModelBuilder.h"
#include "content/cars/RivalMaterial.h"
#include "engine/core/Random.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/vehicle/CarController.h"
#include "engine/vehicle/CarDynamics.h"
#include "game/car/Car.h"
#include "game/car/ConvertToRival.h"
#include "game/car/RivalTuning.h"
#include "game/car/components/CarPaint.h"
#include "game/city/RivalChoice.h"
#include "game/records/CarParams.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace engine;
using namespace traffic_test;

// Checks rivals in stages: the choice of car and power, the conversion of a car model, and the
// look it ends up with. Each Choice row gives ChooseRivals a player's car and power and states the
// lowest id and the power range expected back. RivalWorld supplies the later tests with converted
// cars, and those tests step a few frames before they look at one. The finish test needs no car
// and paints a bare material. Where random picks or colours are judged, the generator is seeded
// first, so a result repeats from run to run.
struct Choice {
    int playerId;
    float power;
    bool drag;
    int lowId;
    float low, high;
};

class Rivals : public ::testing::TestWithParam<Choice> {};

// Three neighbouring ids are expected, starting at the player's, but the window slides back to end
// at 24: players 22, 23 and 24 all expect 22 to 24. Without drag the range reaches 0.1 to either
// side of the player's power but not below 1, so 1.5 gives 1.4 to 1.6 and 1 gives 1 to 1.1. With
// drag the top is the player's own power.
INSTANTIATE_TEST_SUITE_P(Cases, Rivals,
                         ::testing::Values(Choice{0, 1, false, 0, 1, 1.1f}, Choice{10, 1.5f, false, 10, 1.4f, 1.6f},
                                           Choice{22, 1.2f, true, 22, 1, 1.2f}, Choice{24, 2, false, 22, 1.9f, 2.1f},
                                           Choice{23, 1, true, 22, 1, 1}));

TEST_P(Rivals, CarsNearThePlayersAndPowerJustBelowIt) {
    const Choice c = GetParam();
    Random::Seed(3);
    std::set<int> ids;
    float least = 100, most = 0;
    // With 300 picks all three ids should turn up and the power range should fill. The set is
    // compared for equality, so a car that is never picked fails just like one from outside the
    // window.
    for (const RivalPick& p : ChooseRivals(c.playerId, c.power, c.drag, 300)) {
        ids.insert(p.carId);
        least = std::min(least, p.powerMultiplier);
        most = std::max(most, p.powerMultiplier);
    }
    EXPECT_EQ(ids, (std::set<int>{c.lowId, c.lowId + 1, c.lowId + 2}));
    EXPECT_GE(least, c.low - 1e-4f);
    EXPECT_LE(most, c.high + 1e-4f);
    // A range 0.2 wide must show a spread above 0.16. The last row expects exactly 1 and has no
    // width, so it is left out.
    if (c.high - c.low > 0.05f) EXPECT_GT(most - least, (c.high - c.low) * 0.8f); // the whole range is used
}

struct RivalWorld : World {
    Object* MakeRival(const std::string& name) {
        auto model = content::MakeCarTemplate(name);
        Object* holder = Object::Create("rivals");
        // The inactive holder keeps the copy out of play until ConvertToRival has changed its
        // parts; it goes live when it leaves the holder.
        holder->SetActive(false);
        Object* car = Object::Instantiate(*model, holder);
        ConvertToRival(car, content::MakeRivalMaterial());
        car->SetParent(nullptr);
        // Must follow the detaching, or the car would be destroyed together with its parent.
        Object::DestroyImmediate(holder);
        models.push_back(std::move(model));
        return car;
    }
    // Keeps each template alive as long as the world its copies live in. As a member of the
    // derived struct, the list is destroyed before the runtime in World.
    std::vector<std::unique_ptr<Object>> models;
};

TEST(ConvertToRival, TheComputerDrivesAStrippedCarOnTheOpponentLayer) {
    RivalWorld w;
    Object* car = w.MakeRival(CarParams::GetCarNameById(12));
    w.rt.StepFrames(3, 0.02f);
    Object* body = car->Find("car_body");
    ASSERT_TRUE(body);
    auto* ai = car->GetComponent<AIController>();
    ASSERT_TRUE(ai);
    EXPECT_EQ(ai->speedAt90, 30);
    EXPECT_EQ(ai->roadWidth, 5);
    EXPECT_EQ(ai->brakeTime100, CarParams::GetBrakeTime100ById(12));
    EXPECT_EQ(ai->front[0].Get(), car->Find("pointsForAI/FL"));
    EXPECT_EQ(ai->front[1].Get(), car->Find("pointsForAI/FR"));
    EXPECT_TRUE(ai->mask & (1u << GameLayers::Traffic));
    EXPECT_FALSE(ai->mask & (1u << GameLayers::Opponent)); // rivals do not see each other
    // The cast yields the address of the interface part of the AIController, which is what the
    // input source is compared with.
    EXPECT_EQ(car->GetComponent<CarController>()->inputSource, static_cast<ICarInputSource*>(ai));
    auto* dynamics = car->GetComponent<CarDynamics>();
    ASSERT_TRUE(dynamics);
    EXPECT_EQ(dynamics->controller, ControllerType::External);
    EXPECT_FALSE(dynamics->automaticSkidMarks);
    EXPECT_EQ(body->GetComponent<Car>(), nullptr);
    EXPECT_EQ(body->GetComponent<CarPaint>(), nullptr);
    EXPECT_TRUE(body->GetComponent<RivalTuning>());
    // A layer is held per object, so the root and the body below it are checked separately.
    EXPECT_EQ(car->Layer(), GameLayers::Opponent);
    EXPECT_EQ(body->Layer(), GameLayers::Opponent);
    for (int n = 0; n < 4; ++n)
        if (Object* neon = car->Find("neonAndShadow/neon" + std::to_string(n))) EXPECT_FALSE(neon->ActiveSelf());
}

// Over a few rivals: one variant of each body kit part shown, a palette colour on the body
// panels of its own material, and more than one colour among them.
TEST(RivalTuning, OneKitVariantEachAndAPaletteColour) {
    RivalWorld w;
    Random::Seed(11);
    std::set<int> colours;
    // Takes ids 0, 4, 8, 12, 16 and 20, so the kits of different models are covered.
    for (int k = 0; k < 6; ++k) {
        Object* car = w.MakeRival(CarParams::GetCarNameById(k * 4));
        w.rt.StepFrames(2, 0.02f);
        Object* body = car->Find("car_body");
        auto* tuning = body->GetComponent<RivalTuning>();
        ASSERT_TRUE(tuning);
        // The chosen colour indexes the palette further down, where a negative value cast to
        // size_t would become a huge index; hence the assertion stops the test here.
        ASSERT_GE(tuning->ChosenColor(), 0);
        colours.insert(tuning->ChosenColor());
        const std::pair<const char*, const char*> kinds[5] = {{"frontBumpers", "bumperF"},
                                                              {"rearBumpers", "bumperR"},
                                                              {"skirts", "skirt"},
                                                              {"wings", "wing"},
                                                              {"hoods", "hood"}};
        for (auto [kind, prefix] : kinds) {
            int variants = 0, shown = 0;
            // Variants are counted from 0 up to the first number not found, so a gap in the
            // numbering would hide those after it.
            for (int n = 0; Object* v = body->Find(std::string(kind) + "/" + prefix + std::to_string(n)); ++n)
                ++variants, shown += v->ActiveSelf() ? 1 : 0;
            if (variants) EXPECT_EQ(shown, 1) << car->Name() << " " << kind;
        }
        const Color want = tuning->colors[size_t(tuning->ChosenColor())];
        int painted = 0;
        std::set<const Material*> paints;
        for (MeshRenderer* r : car->GetComponentsInChildren<MeshRenderer>(true))
            for (const auto& m : r->SharedMaterials())
                if (m && m->name.find("body") != std::string::npos) {
                    ++painted;
                    paints.insert(m.get());
                    Color c = m->GetColor("_Color");
                    EXPECT_NEAR(c.r, want.r, 1e-4f);
                    EXPECT_NEAR(c.g, want.g, 1e-4f);
                    EXPECT_NEAR(c.b, want.b, 1e-4f);
                    // The same value that finish 0 writes in SetPaintFinishes below.
                    EXPECT_NEAR(m->GetFloat("_FresnelScale"), 0.75f, 1e-4f);
                }
        // Guards the loop above: without a single matching slot its colour checks would pass
        // unrun.
        EXPECT_GT(painted, 0) << car->Name();
        EXPECT_EQ(paints.size(), 1u) << car->Name() << ": one rival paint per car";
        Object::DestroyImmediate(car);
    }
    EXPECT_GT(colours.size(), 1u);
}

} // namespace

namespace {

// The three reflective finishes; any other number leaves the material as it was.
TEST(RivalTuning, SetPaintFinishes) {
    traffic_test::World w;
    struct Want { int paint; float fresnelScale, fresnelPower, metalicScale, metalicPower, candyPower, metalicGrey; };
    for (Want c : {Want{0, 0.75f, 0.25f, 0.25f, 2, 0, 0.5f}, Want{1, 0, 0, 0, 0, 2, 1}, Want{2, 1, 0.1f, 1, 2, 4, 0.5f},
                   Want{3, 9, 9, 9, 9, 9, 0.3f}}) {
        auto m = engine::Material::Create("Diffuse", "body_test");
        // 9 is not a result of finishes 0 to 2, so a property that a finish forgets to write shows
        // up, and finish 3 must leave every 9 in place. The grey of 0.3 below does the same for
        // the colour.
        for (const char* p : {"_FresnelScale", "_FresnelPower", "_MetalicScale", "_MetalicPower", "_CandyPower"}) m->SetFloat(p, 9);
        m->SetColor("_MetalicColor", engine::Color(0.3f, 0.3f, 0.3f, 1));
        RivalTuning::SetPaint(*m, c.paint);
        EXPECT_FLOAT_EQ(m->GetFloat("_FresnelScale"), c.fresnelScale) << c.paint;
        EXPECT_FLOAT_EQ(m->GetFloat("_FresnelPower"), c.fresnelPower) << c.paint;
        EXPECT_FLOAT_EQ(m->GetFloat("_MetalicScale"), c.metalicScale) << c.paint;
        EXPECT_FLOAT_EQ(m->GetFloat("_MetalicPower"), c.metalicPower) << c.paint;
        EXPECT_FLOAT_EQ(m->GetFloat("_CandyPower"), c.candyPower) << c.paint;
        EXPECT_FLOAT_EQ(m->GetColor("_MetalicColor").r, c.metalicGrey) << c.paint;
    }
}

} // namespace
