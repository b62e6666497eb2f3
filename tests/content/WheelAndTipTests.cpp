/*
 * Builds the rim, tyre and exhaust tip templates and inspects their object trees: child names,
 * material names, layers and mesh measurements. The model tests call the builders directly, while
 * the last test registers the resources and loads by path, including names just beyond the valid
 * ones. SCOPED_TRACE adds the current model or size to a failure message, since one loop covers
 * many of them.
 */
#include "content/tips/ExhaustTipModels.h"
#include "content/tips/ExhaustTipTable.h"
#include "content/wheels/WheelModels.h"
#include "engine/core/Resources.h"
#include "engine/render/MeshRenderer.h"

#include <gtest/gtest.h>

#include <set>

namespace {
using engine::MeshRenderer;
using engine::Object;

TEST(Wheels, RimModelsHaveTheirPartsAndDiffer) {
    std::set<std::vector<float>> designs;
    for (int w = 1; w <= content::kWheelModels; ++w) {
        SCOPED_TRACE(w);
        auto rim = content::MakeRimTemplate(w);
        Object* face = rim->Find("wheel_rim");
        ASSERT_TRUE(face);
        auto* r = face->GetComponent<MeshRenderer>();
        ASSERT_TRUE(r && r->SharedMaterial());
        EXPECT_NE(r->SharedMaterial()->name.find("wheel"), std::string::npos);
        // Beside the face, a part whose material takes the wheel paint.
        bool tyrePaint = false;
        // One matching material on any direct child other than the face is enough. The face was
        // checked above and must not satisfy this by itself.
        for (const auto& c : rim->Children())
            if (c.get() != face)
                if (auto* cr = c->GetComponent<MeshRenderer>())
                    for (const auto& m : cr->SharedMaterials()) tyrePaint |= m->name.find("wheel") != std::string::npos;
        EXPECT_TRUE(tyrePaint);
        // Three indices make a triangle, so the limits allow 900 to 4500 indices.
        int tris = r->mesh->IndexCount() / 3;
        EXPECT_GE(tris, 300);
        EXPECT_LE(tris, 1500);
        const auto& v = r->mesh->Vertices();
        // A small fingerprint of the face: its vertex count and three coordinates taken at fixed
        // fractions of the vertex list. Two designs with equal counts can still differ by shape,
        // while an exact copy adds no new entry to the set.
        designs.insert({float(v.size()), v[v.size() / 3].x, v[v.size() / 3].y, v[v.size() / 2].z});

        for (const auto& c : rim->Children()) EXPECT_EQ(c->Layer(), 15);
    }
    EXPECT_EQ(designs.size(), size_t(content::kWheelModels));
}

TEST(Wheels, TyresForEverySize) {
    for (int s = 16; s <= 21; ++s) {
        SCOPED_TRACE(s);
        auto tyre = content::MakeTyreTemplate(s);
        EXPECT_EQ(tyre->Name(), std::to_string(s) + "inches");
        ASSERT_TRUE(tyre->Find("disk"));
        Object* brake = tyre->Find("brake");
        ASSERT_TRUE(brake);
        bool brakes = false;
        for (const auto& c : brake->Children())
            if (auto* r = c->GetComponent<MeshRenderer>())
                for (const auto& m : r->SharedMaterials()) brakes |= m->name.find("brakes") != std::string::npos;
        EXPECT_TRUE(brakes);
        // The tyre's outer radius is the same at every size; the bead follows the rim.
        auto* tr = tyre->Find("tyre")->GetComponent<MeshRenderer>();
        ASSERT_TRUE(tr);
        // The axle lies along x, so a vertex's radius is its distance from that axis in y and z.
        // inner starts at 1 and can only shrink, so that start must lie above the real bead
        // radius.
        float outer = 0, inner = 1;
        for (const auto& v : tr->mesh->Vertices()) {
            float r = std::hypot(v.y, v.z);
            outer = std::max(outer, r);
            inner = std::min(inner, r);
        }
        EXPECT_NEAR(outer, content::kTyreOuterRadius, 0.002f);
        // The expected bead is the 17-inch radius scaled by the size's factor.
        EXPECT_NEAR(inner, content::kRimBeadRadius17 * content::InchFactor(s), 0.001f);
    }
}

TEST(ExhaustTips, PartsAreNumberedPerModel) {
    for (int m : content::kExhaustTipModels) {
        SCOPED_TRACE(m);
        auto tip = content::MakeExhaustTipTemplate(m);
        ASSERT_TRUE(tip);
        int pipes = 0;
        // Pipes are counted from tip0 up to the first missing number. A gap in the numbering ends
        // the count early and fails the check below.
        while (tip->Find("tip" + std::to_string(pipes))) {
            EXPECT_TRUE(tip->Find("tip" + std::to_string(pipes) + "/flamePivot0"));
            ++pipes;
        }
        // The last two digits of a model number give its pipe count: model 104 needs tip0 to tip3
        // and, having more than one pipe, a base.
        EXPECT_EQ(pipes, m % 100);
        EXPECT_EQ(tip->Find("base") != nullptr, pipes > 1);
    }
    EXPECT_EQ(content::MakeExhaustTipTemplate(3), nullptr);
}

TEST(ExhaustTips, ResourcePaths) {
    engine::Resources::Reset();
    content::RegisterExhaustTipResources();
    content::RegisterWheelResources();
    EXPECT_TRUE(engine::Resources::Load<engine::ObjectTemplate>("Exhaust Tips/exhaustTip104"));
    EXPECT_FALSE(engine::Resources::Load("Exhaust Tips/exhaustTip5"));
    EXPECT_TRUE(engine::Resources::Load<engine::ObjectTemplate>("Wheels/wheel62"));
    // These fixed numbers pin the range of rims to 1 through 62; adding a rim means changing them.
    EXPECT_FALSE(engine::Resources::Load("Wheels/wheel63"));
    EXPECT_FALSE(engine::Resources::Load("Wheels/wheel0"));
    EXPECT_TRUE(engine::Resources::Load<engine::ObjectTemplate>("Wheels/18inches"));
    EXPECT_FALSE(engine::Resources::Load("Wheels/22inches"));
    engine::Resources::Reset();
}

} // namespace
