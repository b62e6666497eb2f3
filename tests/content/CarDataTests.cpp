/*
 * Checks the car tables against one another and against the body shape built from them. The model
 * id joins them: the tests go through the model list or the catalogue below and look up the look,
 * the model or the exhaust tips by that id. The last test instead builds a surface from each model
 * and walks it from nose to tail. Nothing here needs a scene or a renderer, and the tests only
 * read the tables, so they can run in any order.
 */
#include "content/cars/BodySurface.h"
#include "content/cars/CarLook.h"
#include "content/cars/CarModelData.h"
#include "content/tips/ExhaustTipTable.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

namespace {

const char* kCatalogue[25] = {"celica", "cooper_s", "eclipse", "civic", "mx_5", "scion_fr_s", "240sx", "rx_8", "focus_1",
                              "s2000", "silvia", "rx_7", "mustang_gt", "integra", "skyline_32", "cobra_r", "audi_tt",
                              "golf_32", "lancer_6", "bmw_m3_gtr", "350z", "supra", "skyline_34", "lancer_9", "impreza"};

// Every model has a look of its own: a missing entry would quietly borrow another car's face.
TEST(CarData, EveryModelHasItsOwnLook) {
    // The set drops repeated triples, so its size equals the number of models only if no two cars
    // share all three parts.
    std::set<std::tuple<int, int, int>> faces; // head-lamps, grille, tail lamps
    for (const auto& m : content::CarModels()) {
        const content::CarLook* look = content::FindLook(m.id);
        ASSERT_TRUE(look) << m.id;
        // The look and the model each say whether the lamps pop up, and the two must agree.
        EXPECT_EQ(look->head == content::HeadLampShape::PopUp, m.popUpLamps) << m.id;
        faces.insert({int(look->head), int(look->grille), int(look->tail)});
    }
    EXPECT_EQ(content::FindLook("tractor"), nullptr);
    EXPECT_EQ(faces.size(), content::CarModels().size()) << "two cars share one set of lamps and grille";
}

TEST(CarData, ModelsFollowTheCatalogueAndPricesRise) {
    const auto& models = content::CarModels();
    // Asserted rather than expected, because the loops below index up to 24.
    ASSERT_EQ(models.size(), 25u);
    for (int i = 0; i < 25; ++i) {
        EXPECT_EQ(models[size_t(i)].id, kCatalogue[i]);
        // Comparing addresses shows that the lookup returns the table's own entry and that no
        // earlier model has the same id.
        EXPECT_EQ(content::FindCarModel(kCatalogue[i]), &models[size_t(i)]);
    }
    EXPECT_EQ(content::FindCarModel("tractor"), nullptr);
    for (int i = 0; i < 5; ++i) {
        EXPECT_GE(models[size_t(i)].price, 10000);
        EXPECT_LE(models[size_t(i)].price, 19000) << "a new player must afford every level-1 car";
    }
    // The rise is strict, so two cars at the same price fail too.
    for (size_t i = 1; i < models.size(); ++i) EXPECT_GT(models[i].price, models[i - 1].price) << models[i].id;
    EXPECT_GE(models.back().price, 150000);
    EXPECT_LE(models.back().price, 200000);
}

TEST(CarData, DrivetrainFiguresAreConsistent) {
    std::set<size_t> gearCounts;
    for (const auto& m : content::CarModels()) {
        SCOPED_TRACE(m.id);
        gearCounts.insert(m.gearRatios.size());
        // Each higher gear needs a smaller ratio than the one before it; equal neighbours fail.
        for (size_t g = 1; g < m.gearRatios.size(); ++g) EXPECT_LT(m.gearRatios[g], m.gearRatios[g - 1]);
        EXPECT_GT(m.finalDrive, 2.5f);
        // The gap between the two shift points keeps the gearbox from changing up and straight
        // down again at one engine speed.
        EXPECT_LT(m.shiftDownRpm, m.shiftUpRpm);
        EXPECT_LE(m.shiftUpRpm, m.maxRpm);
        EXPECT_LE(m.maxPowerRpm, m.maxRpm);
        EXPECT_LT(m.brakeTorqueFront, 1500.f) << "brake upgrades must raise the torque";
        EXPECT_LT(m.brakeTorqueRear, 1500.f);
        EXPECT_GT(m.mass, 800.f);
        EXPECT_GT(m.maxPower, 100.f);
        EXPECT_LT(m.clearanceTuned, 0.f);
        EXPECT_FALSE(m.rightSideFlipVertical);
        for (const content::VinylArea* a : {&m.leftSide, &m.rightSide, &m.topHood, &m.bumperFront, &m.bumperRear}) {
            ASSERT_FALSE(a->rects.empty());
            for (const auto& r : a->rects) {
                EXPECT_GE(r.x, 0.f);
                EXPECT_GE(r.y, 0.f);
                EXPECT_LE(r.x + r.width, 1024.f);
                EXPECT_LE(r.y + r.height, 1024.f);
                // The one centre must lie strictly inside each rectangle of its area, so all the
                // rectangles of an area overlap there.
                EXPECT_TRUE(a->centre.x > r.x && a->centre.x < r.x + r.width && a->centre.y > r.y && a->centre.y < r.y + r.height);
            }
        }
    }
    // An exact match: some car has 4, some 5 and some 6 gears, and none has another number.
    EXPECT_EQ(gearCounts, (std::set<size_t>{4, 5, 6}));
}

TEST(CarData, ExhaustTipTableRows) {
    EXPECT_EQ(content::ExhaustTipsOf("celica").size(), 6u);
    EXPECT_EQ(content::ExhaustTipsOf("bmw_m3_gtr").size(), 2u);
    EXPECT_TRUE(content::ExhaustTipsOf("celica")[1].empty());
    EXPECT_EQ(content::ExhaustTipsOf("rx_8")[0], (std::vector<int>{101, 102, 104}));
    EXPECT_EQ(content::ExhaustTipsOf("rx_8")[3], (std::vector<int>{101, 102, 104}));
    EXPECT_EQ(content::ExhaustTipsOf("civic")[0], (std::vector<int>{1, 2, 4}));
    // The rows exist but hold no tips. The check over the catalogue below therefore asks only that
    // a car has rows, not that they are filled.
    for (const auto& row : content::ExhaustTipsOf("cobra_r")) EXPECT_TRUE(row.empty());
    EXPECT_TRUE(content::ExhaustTipsOf("nope").empty());
    for (const char* id : kCatalogue) EXPECT_FALSE(content::ExhaustTipsOf(id).empty()) << id;
}

} // namespace

// The nose and tail lean in at their top and bottom edges; however far a tall face leans, every
// row of the surface still runs from nose to tail without folding back (a fold shows as a hole
// where the faces turn away from the camera). Tall noses lean visibly.
TEST(BodySurfaceShape, EndsLeanWithoutFolding) {
    for (const auto& m : content::CarModels()) {
        content::BodySurface s(m);
        // Points within the arch radius plus 1 cm of an axle, measured in the side view, are left
        // out of the fold check.
        auto nearArch = [&](const engine::Vec3& p) {
            for (float az : {s.FrontAxleZ(), s.RearAxleZ()})
                if (glm::length(engine::Vec2(p.z - az, p.y - content::kTyreRadius)) < content::kArchRadius + 0.01f) return true;
            return false;
        };
        for (int k = 0; k < content::kRing; ++k)
            for (int i = 0; i + 1 < s.Stations(); ++i) {
                // Neighbouring stations of one row: z has to fall by more than 0.1 mm at every
                // step towards the tail.
                const engine::Vec3 &a = s.P(i, k), &b = s.P(i + 1, k);
                if (nearArch(a) || nearArch(b)) continue;
                ASSERT_LT(b.z, a.z - 1e-4f) << m.id << ": row " << k << " folds back at station " << i;
            }
        float face = s.TopAt(0.f) - s.SillAt(0.f);
        // How far the middle of the nose stands in front of a ring point of the first station.
        // Faces taller than 0.5 must reach 0.1, the others only 0.02.
        float lean = s.ZAt(0.f, s.SillAt(0.f) + 0.5f * face) - s.P(0, content::kHalfRows - 1).z;
        if (face > 0.5f) EXPECT_GT(lean, 0.1f) << m.id << ": a tall nose stands flat";
        EXPECT_GT(lean, 0.02f) << m.id;
    }
}
