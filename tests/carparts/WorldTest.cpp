/*
 * Tests the layer, listener and mesh merging helpers on small object trees built by hand. Each
 * test makes its own Runtime first, then creates its objects and checks the state the helper
 * leaves behind. The layer and listener tests read the result straight after the call, while the
 * merging test has to step the runtime until the combiner stops being pending, then compares the
 * merged mesh with counts and a position noted beforehand.
 */
#include "engine/core/Runtime.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/EventTrigger.h"
#include "game/world/Helper.h"
#include "game/world/MeshCombineRuntime.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace engine;

TEST(Helper, SetLayerReachesInactiveBranchesOnlyWhenAsked) {
    Runtime rt;
    auto root = Object::CreateTemplate("car");
    Object* body = Object::Create("car_body", root.get());
    Object* hidden = Object::Create("cagerace", body);
    Object* belowHidden = Object::Create("tube", hidden);
    // Only this object is switched off. Its child "tube" is not, yet it must keep layer 0 as well
    // in the first pass, because it hangs below an inactive parent.
    hidden->SetActive(false);

    Helper::SetLayer(root.get(), 16, false);
    EXPECT_EQ(root->Layer(), 16);
    EXPECT_EQ(body->Layer(), 16);
    EXPECT_EQ(hidden->Layer(), 0);
    EXPECT_EQ(belowHidden->Layer(), 0);

    Helper::SetLayer(root.get(), 15, true);
    for (Object* o : {root.get(), body, hidden, belowHidden}) EXPECT_EQ(o->Layer(), 15) << o->Name();
}

TEST(Helper, AddListenerAppendsAnEntryThatFires) {
    Runtime rt;
    Object* o = Object::Create("pedal");
    auto* trigger = o->AddComponent<EventTrigger>();
    int downs = 0, ups = 0;
    Helper::AddListener(trigger, EventTriggerType::PointerDown, [&](PointerEventData&) { ++downs; });
    // A different increment for each handler: 1 + 10 = 11 shows that both ran exactly once,
    // whereas a second entry replacing the first would give 10.
    Helper::AddListener(trigger, EventTriggerType::PointerDown, [&](PointerEventData&) { downs += 10; });
    Helper::AddListener(trigger, EventTriggerType::PointerUp, [&](PointerEventData&) { ++ups; });
    EXPECT_EQ(trigger->triggers.size(), 3u);
    PointerEventData e;
    trigger->OnPointerDown(e);
    EXPECT_EQ(downs, 11);
    EXPECT_EQ(ups, 0);
}

namespace {

std::shared_ptr<Material> Mat(const char* name) { return Material::Create("Diffuse", name); }

MeshRenderer* Part(Object* parent, const char* name, Vec3 at, std::vector<std::shared_ptr<Material>> mats) {
    Object* o = Object::Create(name, parent);
    o->SetLocalPosition(at);
    auto* r = o->AddComponent<MeshRenderer>();
    r->mesh = Mesh::CreateBox(Vec3(0.4f));
    if (mats.size() == 2) { // split the box's triangles over two slots
        auto tris = r->mesh->GetTriangles(0);
        // The first 18 indices (six triangles) go to slot 0 and the rest to slot 1. Both halves
        // are copied out before the submeshes are rewritten.
        std::vector<std::uint32_t> a(tris.begin(), tris.begin() + 18), b(tris.begin() + 18, tris.end());
        r->mesh->SetSubMeshCount(2);
        r->mesh->SetTriangles(a, 0);
        r->mesh->SetTriangles(b, 1);
    }
    r->SetSharedMaterials(std::move(mats));
    return r;
}

} // namespace

// At once, or in the background (vertices merged on the job pool, renderers swapped on a later
// frame, the parts drawn as they were until then): the same merged mesh.
TEST(MeshCombineRuntime, KeepsTheLookWithOneRenderer) {
    Runtime rt;
    for (bool background : {false, true}) {
    SCOPED_TRACE(background ? "background" : "at once");
    Object* car = Object::Create("car_body");
    // Moved and turned, so a mix-up of local and world space shows in the corner check near the
    // end.
    car->SetPosition({5, 0, 2});
    car->SetEulerAngles({0, 30, 0});
    auto paint = Mat("body_LeftSide");
    MeshRenderer* a = Part(car, "body", {0, 0.5f, 0}, {paint, Mat("window")});
    MeshRenderer* b = Part(car, "hood", {0, 0.6f, 1.2f}, {Mat("body_LeftSide")}); // same name: same group
    MeshRenderer* c = Part(car, "lamp", {0.5f, 0.4f, 1.9f}, {Mat("lightsnew")});
    MeshRenderer* off = Part(car, "cage", {0, 1, 0}, {Mat("cage")});
    // Switched off before the combiner exists, so it must stay out of the merge; the totals below
    // leave it out too.
    off->SetEnabled(false);
    const Vec3 corner = a->GetObject()->TransformPoint(a->mesh->Vertices()[0]);
    const int vertices = a->mesh->VertexCount() + b->mesh->VertexCount() + c->mesh->VertexCount();
    const int indices = a->mesh->IndexCount() + b->mesh->IndexCount() + c->mesh->IndexCount();

    // The flag is static and shared by all combiners. It is set just before the component is added
    // and cleared before the first step, so later tests start from false.
    MeshCombineRuntime::combineInBackground = background;
    auto* combiner = car->AddComponent<MeshCombineRuntime>();
    MeshCombineRuntime::combineInBackground = false;
    rt.Step(1.f / 60.f);
    // Gives up after 1000 frames, so a merge that never finishes fails at the null check below and
    // does not hang the run.
    for (int frame = 0; frame < 1000 && combiner->Pending(); ++frame) {
        EXPECT_TRUE(a->Enabled()) << "the parts are drawn until the merged mesh is in";
        EXPECT_EQ(car->Find("combined_mesh_car_body"), nullptr);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        rt.Step(1.f / 60.f);
    }

    Object* merged = car->Find("combined_mesh_car_body");
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(combiner->combined.Get(), merged);
    auto* r = merged->GetComponent<MeshRenderer>();
    ASSERT_TRUE(r && r->mesh);
    EXPECT_EQ(r->mesh->VertexCount(), vertices);
    EXPECT_EQ(r->mesh->IndexCount(), indices);
    // Body brings two slots, hood and lamp one each. The hood's material shares its name with the
    // body's first, so four slots become three.
    ASSERT_EQ(r->mesh->SubMeshCount(), 3);
    ASSERT_EQ(r->SharedMaterials().size(), 3u);
    EXPECT_EQ(r->SharedMaterials()[0], paint); // first seen order, the first material of a name
    EXPECT_EQ(r->SharedMaterials()[1]->name, "window");
    EXPECT_EQ(r->SharedMaterials()[2]->name, "lightsnew");
    EXPECT_EQ(r->mesh->GetTriangles(0).size(), a->mesh->GetTriangles(0).size() + b->mesh->IndexCount());
    // the merged vertices stay where the parts drew them
    Vec3 moved = merged->TransformPoint(r->mesh->Vertices()[0]);
    EXPECT_NEAR(glm::length(moved - corner), 0.f, 1e-4f);
    for (MeshRenderer* src : {a, b, c}) EXPECT_FALSE(src->Enabled());
    EXPECT_EQ(combiner->combinedObjects.size(), 3u);
    EXPECT_EQ(merged->Layer(), car->Layer());

    combiner->EnableRenderers(true);
    EXPECT_TRUE(a->Enabled());
    // Turning the sources back on touches only the three collected parts; the cage was off before
    // the merge and stays off.
    EXPECT_FALSE(off->Enabled());
    }
}
