// The small world components: blinking, blob shadows, per-layer culling, removal of broken
// cones and tree dressing.
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Window.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Text.h"
#include "game/world/AutoDestroy.h"
#include "game/world/CurrentFPS.h"
#include "game/world/GUITexturesScroll.h"
#include "game/world/GameLayers.h"
#include "game/world/GroupObjects.h"
#include "game/world/SetObjectToGround.h"
#include "game/world/LayersCulling.h"
#include "game/world/PlantObjects.h"
#include "game/world/RemoveBrokenObject.h"
#include "game/world/SetTrees.h"
#include "game/world/SimpleShadow.h"
#include "game/world/ToggleObjectState.h"
#include "game/world/TurnAnimation.h"

#include <gtest/gtest.h>

namespace {

using namespace engine;

// Exercises small scene components one at a time in an empty scene with a fixed step of 0.02 s. A
// test makes a World before its objects, since they are created in the scene it loads, then adds
// the component, fills in its fields and lets time pass. Time comes either from stepping the
// runtime or from calling the component's own methods with a chosen duration, which makes the
// expected numbers exact. Objects that should be destroyed are watched through a Ref, which reads
// null once its object is gone.
struct World {
    World() {
        SceneManager::Register("dressing", [](Scene&) {});
        SceneManager::LoadScene("dressing");
        Time::SetFixedDeltaTime(0.02f);
    }
    Runtime rt;
};

// Makes a one-unit box that can be drawn. Without a material it gets a new one named after the
// object, which lets the tree test recognise an untouched lamp by its material's name.
Object* Shown(const char* name, std::shared_ptr<Material> m = nullptr) {
    Object* o = Object::Create(name);
    auto* r = o->AddComponent<MeshRenderer>();
    r->mesh = Mesh::CreateBox({1, 1, 1});
    r->SetSharedMaterials({m ? m : Material::Create("Diffuse", name)});
    return o;
}

TEST(ToggleObjectState, BlinksTwiceASecondWhileSeenAndFreezesUnseen) {
    World w;
    Object* lamp = Shown("light");
    Object* amber = Object::Create("amber", lamp);
    auto* blink = lamp->AddComponent<ToggleObjectState>();
    blink->obj = amber;
    blink->interval = 0.5f;
    w.rt.Step(0.02f);
    // No camera draws this scene, so the test sends the visibility calls itself.
    blink->OnBecameVisible();
    int toggles = 0;
    bool last = amber->ActiveSelf();
    for (int i = 0; i < 110; ++i) { // 2.2 s: toggles at 0.5, 1, 1.5 and 2 s
        w.rt.Step(0.02f);
        // last follows the state, so a change counts once. After the loop it also holds the state
        // in which the light must freeze.
        if (amber->ActiveSelf() != last) ++toggles, last = amber->ActiveSelf();
    }
    EXPECT_EQ(toggles, 4);
    blink->OnBecameInvisible();
    // 100 steps are 2 s, four intervals' worth, so a blink that went on unseen would show up here.
    for (int i = 0; i < 100; ++i) {
        w.rt.Step(0.02f);
        EXPECT_EQ(amber->ActiveSelf(), last);
    }
}

struct ShadowCase {
    float tiltDeg, height;
    bool hideAngle;
    float alpha;
};

class SimpleShadowCases : public ::testing::TestWithParam<ShadowCase> {};

// With hideAngle on, a tilt of 15 degrees halves the shadow and 25 degrees hides it; with it off,
// the same 15 degrees leaves it whole. The last two cases keep the car level, so height alone does
// the fading.
INSTANTIATE_TEST_SUITE_P(Cases, SimpleShadowCases,
                         ::testing::Values(ShadowCase{0, 0.5f, true, 1}, ShadowCase{15, 0.5f, true, 0.5f},
                                           ShadowCase{15, 0.5f, false, 1}, ShadowCase{25, 0.5f, true, 0},
                                           ShadowCase{0, 1.5f, false, 0.5f}, ShadowCase{0, 2.5f, false, 0}));

TEST_P(SimpleShadowCases, FadesWithTiltAndHeight) {
    const ShadowCase& c = GetParam();
    World w;
    Object* ground = Object::Create("ground");
    ground->SetPosition({0, -0.5f, 0});
    // The box is 1 thick and centred at -0.5, so its top is at 0 and the car's y is its height
    // above the ground.
    ground->AddComponent<BoxCollider>()->size = {40, 1, 40};
    Object* car = Object::Create("car");
    car->SetPosition({0, c.height, 0});
    car->SetEulerAngles({c.tiltDeg, 30, 0});
    // on the car's body, as a car carries it: the heading comes from the root
    Object* body = Object::Create("body", car);
    Object* blob = Shown("shadow", Material::Create("BlobShadow", "shadow"));
    blob->SetParent(body, false);
    auto* s = body->AddComponent<SimpleShadow>();
    s->shadow = blob;
    s->hideAngle = c.hideAngle;
    // Fading starts at height 1 and takes 1 more unit to finish: at 1.5 half is left, at 2.5
    // nothing.
    s->startHide = 1;
    s->hideDelta = 1;
    w.rt.StepFrames(3, 0.02f);
    EXPECT_NEAR(s->Alpha(), c.alpha, 0.03f);
    // The blob began as a child of the body, so a null parent shows that the component detached
    // it. Its position and heading are then world values, free of the car's tilt.
    EXPECT_EQ(blob->Parent(), nullptr);
    // A hidden shadow's place is left unchecked.
    if (c.alpha > 0) {
        EXPECT_NEAR(blob->Position().y, s->offset, 1e-3f);
        EXPECT_NEAR(blob->EulerAngles().y, 30.f, 0.5f);
    }
}

TEST(LayersCulling, SetsTheListedLayersAndLeavesTheOthersAtTheFarPlane) {
    World w;
    Object* o = Object::Create("camera");
    auto* cam = o->AddComponent<Camera>();
    // Filling with 5 first means that a layer the component skipped would still read 5, not the 0
    // expected below.
    cam->layerCullDistances.fill(5);
    auto* culling = o->AddComponent<LayersCulling>();
    culling->trees = 220;
    culling->traffic = 200;
    // Called by hand once the fields are set, so that 220 and 200 are the distances written to the
    // camera.
    culling->Awake();
    EXPECT_TRUE(cam->layerCullSpherical);
    EXPECT_EQ(cam->layerCullDistances[GameLayers::Trees], 220);
    EXPECT_EQ(cam->layerCullDistances[GameLayers::Traffic], 200);
    EXPECT_EQ(cam->layerCullDistances[GameLayers::Road], 10000);
    EXPECT_EQ(cam->layerCullDistances[GameLayers::SmallHouses], 0); // not listed: the far plane
    EXPECT_EQ(cam->layerCullDistances[0], 0);
}

TEST(RemoveBrokenObject, AHitConeIsGoneThirtySecondsAfterItsJointBreaks) {
    World w;
    Object* ground = Object::Create("ground");
    ground->SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->size = {40, 1, 40};
    Object* cone = Object::Create("cone");
    // The cone is 0.7 high, so its base starts 1 cm above the ground and does not overlap it.
    cone->SetPosition({0, 0.36f, 0});
    cone->AddComponent<BoxCollider>()->size = {0.4f, 0.7f, 0.4f};
    cone->AddComponent<Rigidbody>()->mass = 4;
    // Mass times speed change over one step: the force that stops 4 kg from 5 km/h in 0.02 s,
    // about 278 N. The cone's weight is about 39 N, so it stands. The 5 m/s given below would take
    // 1000 N, which breaks the joint.
    cone->AddComponent<FixedJoint>()->breakForce = 4 * (5 / 3.6f) / 0.02f;
    cone->AddComponent<RemoveBrokenObject>();
    w.rt.StepFrames(20, 0.02f);
    ASSERT_NE(cone->GetComponent<FixedJoint>(), nullptr); // standing, not broken by its own weight
    Ref<Object> alive = cone;
    cone->GetComponent<Rigidbody>()->SetVelocity({5, 0, 0});
    w.rt.StepFrames(5, 0.02f);
    ASSERT_EQ(cone->GetComponent<FixedJoint>(), nullptr);
    // The joint broke somewhere in the 5 steps before, so about 29 s have passed since then. The
    // next 1.5 s carry it past 30 s with a margin on both sides.
    w.rt.StepFrames(int(29.f / 0.02f), 0.02f);
    EXPECT_TRUE(alive.Get() != nullptr);
    w.rt.StepFrames(int(1.5f / 0.02f), 0.02f);
    EXPECT_EQ(alive.Get(), nullptr);
}

TEST(SetTrees, TreesTakeATemplatesLookAndEmptyGardenBedsGetOne) {
    World w;
    auto oak = Material::Create("Diffuse", "oak"), pine = Material::Create("Diffuse", "pine");
    Object* oakT = Shown("template oak", oak);
    // The two templates differ in scale as well as material, so the test can tell whether both
    // came from the same one.
    oakT->SetLocalScale(Vec3(2));
    Object* pineT = Shown("template pine", pine);
    pineT->SetLocalScale(Vec3(3));
    Object* park = Object::Create("park");
    Object* tree = Shown("tree_01");
    tree->SetParent(park);
    Object* bed = Shown("gardenbed");
    bed->SetParent(park);
    Object* lamp = Shown("lamp");
    lamp->SetParent(park);
    auto* set = park->AddComponent<SetTrees>();
    set->trees = {oakT, pineT};
    // set works as a one-shot switch: the next step does the dressing and clears it.
    set->set = true;
    w.rt.Step(0.02f);
    EXPECT_FALSE(set->set);
    auto* m = tree->GetComponent<MeshRenderer>()->SharedMaterials()[0].get();
    // Either template may be picked, so the test accepts both and then asks for the scale that
    // belongs to the one found.
    EXPECT_TRUE(m == oak.get() || m == pine.get());
    EXPECT_EQ(tree->LocalScale().x, m == oak.get() ? 2.f : 3.f);
    ASSERT_EQ(bed->ChildCount(), 1);
    EXPECT_EQ(bed->GetChild(0)->Name(), "tree");
    EXPECT_EQ(lamp->GetComponent<MeshRenderer>()->SharedMaterials()[0]->name, "lamp");
}

TEST(CurrentFPS, EasesTowardsTheFrameRateAndColoursItBetweenRedAndGreen) {
    World w;
    Object* o = Object::Create("fps");
    auto* text = o->AddComponent<Text>();
    auto* fps = o->AddComponent<CurrentFPS>();
    fps->text = text;
    fps->minFPS = 15;
    fps->maxFPS = 60;
    fps->Tick(0); // a zero frame time changes nothing
    EXPECT_EQ(fps->curFPS, 0.f);
    // 300 ticks of 1/30 s give the easing 10 s to settle at 30.
    for (int i = 0; i < 300; ++i) fps->Tick(1.f / 30.f);
    EXPECT_NEAR(fps->curFPS, 30.f, 0.1f);
    EXPECT_EQ(text->text, "30");
    // 30 lies a third of the way from 15 to 60, as (30 - 15) / 45 = 1/3, so green is 1/3 and red
    // is the remaining 2/3.
    EXPECT_NEAR(text->color.g, 1.f / 3.f, 0.01f);
    EXPECT_NEAR(text->color.r, 2.f / 3.f, 0.01f);
}

TEST(AutoDestroy, TheObjectGoesAfterItsTimeout) {
    World w;
    Object* o = Object::Create("spark");
    o->AddComponent<AutoDestroy>()->timeout = 1;
    Ref<Object> alive = o;
    // 45 steps are 0.9 s, just short of the timeout; the 10 after them bring it to 1.1 s.
    w.rt.StepFrames(45, 0.02f);
    EXPECT_NE(alive.Get(), nullptr);
    w.rt.StepFrames(10, 0.02f);
    EXPECT_EQ(alive.Get(), nullptr);
}

TEST(GroupObjects, NeighboursWithinTheRadiusShareAGroupAndFarOnesDoNot) {
    World w;
    Object* root = Object::Create("props");
    // two clusters 200 m apart, and one hidden object that stays where it is
    for (Vec3 p : {Vec3(0, 0, 0), Vec3(10, 0, 0), Vec3(0, 0, 12), Vec3(200, 0, 0), Vec3(205, 0, 5)})
        Object::Create("prop", root)->SetPosition(p);
    Object* hidden = Object::Create("hidden", root);
    // It is left at the origin, in the middle of the first cluster, so being inactive is what
    // keeps it out of a group, not distance.
    hidden->SetActive(false);
    auto* g = root->AddComponent<GroupObjects>();
    g->radius = 30;
    g->Group();
    int groups = 0;
    std::vector<int> sizes;
    for (const auto& c : root->Children())
        if (c->Name().rfind("Group ", 0) == 0) {
            ++groups;
            sizes.push_back(c->ChildCount());
            float spread = 0;
            // Distances are taken from the group object itself, so this also checks that it is
            // placed among its members.
            for (const auto& m : c->Children()) spread = std::max(spread, glm::length(m->Position() - c->Position()));
            EXPECT_LE(spread, 30.f);
        }
    // Sorted because the order in which groups are made does not matter.
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(groups, 2);
    EXPECT_EQ(sizes, (std::vector<int>{2, 3}));
    EXPECT_EQ(hidden->Parent(), root);
}

TEST(SetObjectToGround, DropsObjectsOntoTheGroundOnlyAndLeansThemWithIt) {
    World w;
    Object* hill = Object::Create("hill");
    hill->SetPosition({0, 1, 0});
    hill->SetEulerAngles({0, 0, 10});
    hill->AddComponent<BoxCollider>()->size = {40, 2, 40};
    Object* roof = Object::Create("canopy"); // not ground: ignored even though it is hit first
    roof->SetPosition({0, 30, 0});
    roof->AddComponent<BoxCollider>()->size = {5, 1, 5};
    Object* bench = Object::Create("bench");
    bench->SetPosition({0, 50, 0});
    bench->SetEulerAngles({0, 40, 0});
    auto* drop = Object::Create("tool")->AddComponent<SetObjectToGround>();
    drop->ground = {hill};
    drop->transforms = {bench};
    drop->toNormal = true;
    drop->offset = {0, 0.1f, 0};
    // A step with set still false comes first, so the drop happens in the step after the switch is
    // turned on.
    w.rt.Step(0.02f);
    drop->set = true;
    w.rt.Step(0.02f);
    EXPECT_FALSE(drop->set);
    // The hill is centred at y 1 with a half thickness of 1. Tilted by 10 degrees, its top over
    // the centre lies 1 / cos 10, about 1.015, higher. With the offset of 0.1 the bench ends at
    // about 2.115.
    EXPECT_NEAR(bench->Position().y, 1.f + 1.f / std::cos(glm::radians(10.f)) + 0.1f, 0.005f); // the hill's top at x = 0
    EXPECT_NEAR(bench->Position().x, 0.f, 1e-4f);
    // The bench keeps its heading of 40 degrees and the lean is applied on top; the other order
    // would turn it about a different axis.
    EXPECT_NEAR(QuatAngle(bench->Rotation(), FromToRotation({0, 1, 0}, hill->Up()) * AngleAxis(40, {0, 1, 0})), 0.f, 0.5f);
}

// One frame with these keys pressed (and released on the next).
void Press(Runtime& rt, std::initializer_list<Key> keys) {
    for (Key k : keys) Input::InjectKey(k, true);
    rt.Step(0.02f);
    // The release gets a step of its own, so that pressing the same key again, as with "=" below,
    // counts as a new press.
    for (Key k : keys) Input::InjectKey(k, false);
    rt.Step(0.02f);
}

TEST(PlantObjects, KeysChooseAndPlaceTemplatesAndFencesGoDownAsChainsOnTheGround) {
    World w;
    // Input has to begin its frame before the components update, or injected keys and clicks would
    // not be seen in the step that follows them.
    w.rt.SetFrameStartHook([] { Input::BeginFrame(0.02f); });
    Input::Reset();
    // At 800 by 600 the pointer at (400, 300) is the screen's centre, so the ray from the camera
    // goes straight down to (10, 1, 5).
    Screen::SetSizeForTests(800, 600);
    Object* ground = Object::Create("ground");
    ground->AddComponent<BoxCollider>()->size = {200, 2, 200}; // top at y 1
    Object* canopy = Object::Create("canopy"); // hit first, but not ground
    canopy->SetPosition({10, 20, 5});
    canopy->AddComponent<BoxCollider>()->size = {4, 1, 4};
    Object* lamp = Object::Create("lamp");
    Object* fence = Object::Create("1_fence");
    Object::Create("next", fence)->SetLocalPosition({0, 0, 4}); // where the next piece joins
    for (Object* t : {lamp, fence}) t->SetActive(false);
    Object* eye = Object::Create("eye");
    eye->AddComponent<Camera>();
    eye->SetPosition({10, 50, 5});
    eye->SetEulerAngles({90, 0, 0}); // straight down
    auto* plant = eye->AddComponent<PlantObjects>();
    plant->templates = {lamp, fence};
    plant->allowedToRaycast = {ground};
    plant->selectedTemplateText = Object::Create("selected")->AddComponent<Text>();
    plant->objectsInfoText = Object::Create("info")->AddComponent<Text>();
    w.rt.Step(0.02f);
    ASSERT_NE(plant->curObject.Get(), nullptr);
    EXPECT_EQ(plant->curObject->Name(), "lamp");
    EXPECT_EQ(plant->selectedTemplateText->text, "0 - lamp");
    EXPECT_FALSE(plant->objectsInfoText->GetObject()->ActiveSelf());

    // the left button brings it to the ground under the pointer, past the canopy
    Input::InjectMouseButton(0, true, {400, 300});
    w.rt.Step(0.02f);
    Input::InjectMouseButton(0, false, {400, 300});
    w.rt.Step(0.02f);
    EXPECT_NEAR(glm::length(plant->curObject->Position() - Vec3(10, 1, 5)), 0.f, 0.01f);
    Press(w.rt, {Key::A});
    ASSERT_EQ(plant->objects.size(), 1u);
    EXPECT_EQ(plant->objects[0]->Name(), "lamp");
    // Putting the lamp down hands it to objects and starts a fresh copy as curObject, so the two
    // must differ.
    EXPECT_NE(plant->curObject.Get(), plant->objects[0].Get());
    EXPECT_NEAR(glm::length(plant->curObject->Position() - Vec3(10, 1, 5)), 0.f, 0.01f) << "the next starts where it went down";

    // "." takes the fence: a chain of three pieces after "=" twice, each at the last one's next point
    Press(w.rt, {Key('.')});
    EXPECT_EQ(plant->selectedTemplateText->text, "1 - 1_fence");
    EXPECT_TRUE(plant->multipleObjectsMode);
    EXPECT_TRUE(plant->objectsInfoText->GetObject()->ActiveSelf());
    Press(w.rt, {Key('=')});
    Press(w.rt, {Key('=')});
    EXPECT_EQ(plant->objectsInfoText->text, "Count: 3; size: 1");
    Object* chain = plant->curObject.Get();
    ASSERT_EQ(chain->Name(), "fence");
    ASSERT_EQ(chain->ChildCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(glm::length(chain->GetChild(i)->Position() - Vec3(10, 1, 5 + 4.f * float(i))), 0.f, 0.01f) << "piece " << i;
    // Ctrl and a right drag of 360 px spread the chain by 90 degrees: piece i turns 30 (i + 1)
    Input::InjectMouseMove({100, 300});
    // The pointer is brought to x = 100 in its own step before the button goes down, so the jump
    // from the earlier click is not counted in the drag.
    w.rt.Step(0.02f);
    Input::InjectKey(Key::LeftCtrl, true);
    Input::InjectMouseButton(1, true, {100, 300});
    w.rt.Step(0.02f);
    Input::InjectMouseMove({460, 300});
    w.rt.Step(0.02f);
    Input::InjectMouseButton(1, false, {460, 300});
    Input::InjectKey(Key::LeftCtrl, false);
    w.rt.Step(0.02f);
    // 360 px give 90 degrees, a quarter degree per pixel. With Ctrl held the drag goes to the
    // spread, so the heading in angle stays 0.
    EXPECT_NEAR(plant->objectsAngle, 90.f, 0.01f);
    EXPECT_NEAR(plant->angle, 0.f, 0.01f);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(QuatAngle(chain->GetChild(i)->Rotation(), AngleAxis(30.f * float(i + 1), {0, 1, 0})), 0.f, 0.1f) << "piece " << i;
    // put down, the next fence goes on from the last piece's next point
    Press(w.rt, {Key::A});
    ASSERT_EQ(plant->objects.size(), 2u);
    Vec3 joint = chain->GetChild(2)->Find("next")->Position();
    // x and z come from the chain's end and the height from the ground.
    EXPECT_NEAR(glm::length(plant->curObject->Position() - Vec3(joint.x, 1, joint.z)), 0.f, 0.01f);
    // R straightens; "[" and "-" never go below one; while Alt is held nothing happens
    Press(w.rt, {Key::R});
    EXPECT_EQ(plant->objectsAngle, 0.f);
    Press(w.rt, {Key('[')});
    // Four presses are more than a count of 3 can give up, so the lower limit is reached.
    for (int k = 0; k < 4; ++k) Press(w.rt, {Key('-')});
    EXPECT_EQ(plant->objectsInfoText->text, "Count: 1; size: 1");
    Input::InjectKey(Key::LeftAlt, true);
    Press(w.rt, {Key::A});
    Input::InjectKey(Key::LeftAlt, false);
    w.rt.Step(0.02f);
    // Still two, so the A pressed under Alt placed nothing.
    EXPECT_EQ(plant->objects.size(), 2u);
    plant->DeleteLast();
    ASSERT_EQ(plant->objects.size(), 1u);
    // The screen size and the input state are shared by the whole process, so they are put back
    // for the tests that follow.
    Screen::SetSizeForTests(0, 0);
    Input::Reset();
}

TEST(GUITexturesScroll, AFingerOnAButtonDragsAndFlingsTheStripWithinItsLimits) {
    World w;
    Object* strip = Object::Create("strip");
    auto* s = Object::Create("scroll")->AddComponent<GUITexturesScroll>();
    s->list = strip;
    s->buttons = {{0, 0, 200, 100}, {220, 0, 200, 100}};
    s->startPos = 0.5f;
    // The first step scales this by 1.6 over the aspect: about 2.22 times 0.9 gives 2.
    s->listWidth = 2 * 16.f / 9.f / 1.6f; // 2 screens once scaled by the aspect
    s->aspect = 16.f / 9.f;
    w.rt.Step(0.02f);
    EXPECT_FLOAT_EQ(s->Position(), 0);
    EXPECT_FLOAT_EQ(s->listWidth, 2);
    // a touch off the buttons grabs nothing
    s->OnTouch(TouchPhase::Began, {600, 50}, {0, 0}, 1000);
    s->OnTouch(TouchPhase::Moved, {500, 50}, {-100, 0}, 1000);
    EXPECT_FLOAT_EQ(s->Position(), 0);
    // on the second button: the strip follows the finger
    s->OnTouch(TouchPhase::Began, {300, 50}, {0, 0}, 1000);
    // x = 300 falls in the second rectangle, which runs from 220 to 420.
    EXPECT_EQ(s->whatButton, 1);
    s->OnTouch(TouchPhase::Moved, {100, 50}, {-400, 0}, 1000);
    // The finger went from 300 to 100 on a screen 1000 wide, giving -0.2. The position follows
    // where the finger is, not the delta of -400, which feeds the speed.
    EXPECT_FLOAT_EQ(s->Position(), -0.2f);
    EXPECT_FLOAT_EQ(s->listSpeed, -0.5f); // the fling speed is held to listMaxSpeed
    s->OnTouch(TouchPhase::Moved, {90, 50}, {-10, 0}, 1000);
    // A delta of -10 gives -0.02, so at the same rate the earlier -400 would have been -0.8 and
    // was held at -0.5.
    EXPECT_FLOAT_EQ(s->listSpeed, -0.02f);
    s->OnTouch(TouchPhase::Ended, {90, 50}, {0, 0}, 1000);
    float before = s->Position();
    s->Coast(0.1f);
    // The strip moves by the full -0.02 before the speed drops to -0.015, so moving comes before
    // slowing.
    EXPECT_FLOAT_EQ(s->Position(), before - 0.02f);
    EXPECT_FLOAT_EQ(s->listSpeed, -0.015f);
    for (int i = 0; i < 100; ++i) s->Coast(0.1f);
    // Exactly 0: the strip comes to rest and does not creep on with a tiny speed.
    EXPECT_EQ(s->listSpeed, 0);
    EXPECT_GE(s->Position(), -1.f); // startPos - listWidth + 1
    // a hard fling to the far end stops there
    s->OnTouch(TouchPhase::Began, {s->Position() * 1000 + 10, 50}, {0, 0}, 1000);
    // The finger itself moves just 5 px; the delta of -300 supplies the fling. The x values are
    // taken from the strip's position because the buttons move along with it.
    s->OnTouch(TouchPhase::Moved, {s->Position() * 1000 + 5, 50}, {-300, 0}, 1000);
    s->OnTouch(TouchPhase::Ended, {0, 50}, {0, 0}, 1000);
    for (int i = 0; i < 20; ++i) s->Coast(0.02f);
    EXPECT_FLOAT_EQ(s->Position(), -1.f);
    // Reaching the limit also clears the speed, so the strip does not keep pushing against its
    // end.
    EXPECT_EQ(s->listSpeed, 0);
}

TEST(TurnAnimation, RenderersShareOneInstanceWhoseOffsetScrollsAndWraps) {
    World w;
    auto sign = Material::Create("Unlit/Scroll", "sign");
    Object* a = Shown("sign a", sign);
    Object* b = Shown("sign b", sign);
    auto* turn = Object::Create("turn")->AddComponent<TurnAnimation>();
    turn->renderers = {a->GetComponent<MeshRenderer>(), b->GetComponent<MeshRenderer>()};
    turn->speed = 3;
    // A step of zero length lets the component set itself up without scrolling.
    w.rt.Step(0.f);
    ASSERT_TRUE(turn->mat);
    EXPECT_NE(turn->mat, sign); // an instance: the shared asset stays still
    EXPECT_EQ(b->GetComponent<MeshRenderer>()->SharedMaterials()[0], turn->mat);
    turn->Advance(1);
    EXPECT_FLOAT_EQ(turn->mat->GetVector("_MainTex_Offset").x, 3);
    turn->Advance(3); // 12 wraps to 2
    EXPECT_FLOAT_EQ(turn->Offset(), 2);
    turn->speed = -5;
    turn->Advance(2.5f); // -10.5 wraps to -0.5
    // The offset starts at 2 and gains -12.5. Wrapping keeps the sign, so it ends at -0.5 and not
    // at a positive remainder.
    EXPECT_FLOAT_EQ(turn->Offset(), -0.5f);
    EXPECT_EQ(sign->GetVector("_MainTex_Offset").x, 0);
}

} // namespace
