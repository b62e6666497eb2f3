/*
 * Pins down when the runtime calls component callbacks and when objects, scenes and time change
 * state. Recorder components append to one shared event list, and the tests compare that list with
 * the exact order expected after each step. Many tests clear the list after building their
 * objects, so that only the action under test is recorded. Later tests cover templates, lookups,
 * scene loading and the clock, mostly by examining objects and values directly.
 */
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

// Shared by all recorders and outlives each test, so SetUp empties it.
std::vector<std::string> events;
std::string nextTag; // the tag a Recorder takes when made, so even its Awake is recorded

// Writes one "tag:Callback" entry for each call it gets. The tag is copied from nextTag at
// construction, which comes before Awake; setting it after AddComponent only affects later
// entries.
struct Recorder : Component {
    std::string tag = nextTag;
    void Awake() override { events.push_back(tag + ":Awake"); }
    void OnEnable() override { events.push_back(tag + ":OnEnable"); }
    void Start() override { events.push_back(tag + ":Start"); }
    void Update() override { events.push_back(tag + ":Update"); }
    void LateUpdate() override { events.push_back(tag + ":LateUpdate"); }
    void FixedUpdate() override { events.push_back(tag + ":FixedUpdate"); }
    void OnDisable() override { events.push_back(tag + ":OnDisable"); }
    void OnDestroy() override { events.push_back(tag + ":OnDestroy"); }
};

class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override {
        events.clear();
        nextTag.clear();
    }
    Runtime rt;
};

} // namespace

TEST_F(Lifecycle, OrderOfCallbacksOverFramesAndDestroy) {
    Object* o = Object::Create("a");
    // Awake runs inside AddComponent before the tag is set; record from here on.
    auto* r = o->AddComponent<Recorder>();
    r->tag = "a";
    events.clear();
    rt.Step(0.02f); // exactly one fixed step
    EXPECT_EQ(events, (std::vector<std::string>{"a:Start", "a:FixedUpdate", "a:Update", "a:LateUpdate"}));

    events.clear();
    o->SetActive(false);
    rt.Step(0.02f);
    // The single entry comes from SetActive itself; the frame adds nothing for an inactive object.
    EXPECT_EQ(events, (std::vector<std::string>{"a:OnDisable"}));

    events.clear();
    o->SetActive(true);
    Object::Destroy(o);
    EXPECT_TRUE(Ref<Object>(o)); // deferred to the end of the frame
    Ref<Object> ref(o);
    Ref<Recorder> rref(r);
    // A millisecond is too short for a fixed step, so no FixedUpdate appears. The object still
    // gets its last Update and LateUpdate before it is torn down, and being switched on again does
    // not repeat Start.
    rt.Step(0.001f);
    EXPECT_EQ(events, (std::vector<std::string>{"a:OnEnable", "a:Update", "a:LateUpdate", "a:OnDisable", "a:OnDestroy"}));
    EXPECT_FALSE(ref);
    EXPECT_FALSE(rref);
    EXPECT_EQ(rref.Get(), nullptr);
}

TEST_F(Lifecycle, AwakeComesBeforeOnEnableOnALiveObject) {
    Object* o = Object::Create("live");
    nextTag = "a";
    o->AddComponent<Recorder>();
    EXPECT_EQ(events, (std::vector<std::string>{"a:Awake", "a:OnEnable"}));
}

TEST_F(Lifecycle, EveryStartRunsBeforeTheFirstFixedStepOfAny) {
    Object* o = Object::Create("pair");
    o->AddComponent<Recorder>()->tag = "a";
    o->AddComponent<Recorder>()->tag = "b";
    events.clear();
    rt.Step(0.02f); // one fixed step
    // Each phase finishes for both components before the next begins, so a FixedUpdate may rely on
    // what another component's Start has set up.
    EXPECT_EQ(events, (std::vector<std::string>{"a:Start", "b:Start", "a:FixedUpdate", "b:FixedUpdate", "a:Update",
                                                "b:Update", "a:LateUpdate", "b:LateUpdate"}));
}

TEST_F(Lifecycle, SwitchingAParentOffOrDestroyingItReachesItsChildren) {
    Object* parent = Object::Create("parent");
    Object* child = Object::Create("child", parent);
    Object* grandchild = Object::Create("grandchild", child);
    parent->AddComponent<Recorder>()->tag = "p";
    child->AddComponent<Recorder>()->tag = "c";
    grandchild->AddComponent<Recorder>()->tag = "g";
    // Uses up the Start calls, so they cannot mix with the events checked later.
    rt.Step(0.001f);

    events.clear();
    parent->SetActive(false);
    // No frame has run yet: switching off reaches the whole tree within the call, parents first.
    EXPECT_EQ(events, (std::vector<std::string>{"p:OnDisable", "c:OnDisable", "g:OnDisable"}));
    events.clear();
    rt.Step(0.001f);
    EXPECT_TRUE(events.empty()) << "nothing under a switched-off parent updates";

    parent->SetActive(true);
    events.clear();
    Ref<Object> childRef(grandchild);
    Object::Destroy(parent);
    rt.Step(0.001f);
    // Only the last six entries matter, because the objects still update during their final frame.
    // Each object is disabled and destroyed before its child is, unlike switching off, which only
    // disables.
    EXPECT_EQ(std::vector<std::string>(events.end() - 6, events.end()),
              (std::vector<std::string>{"p:OnDisable", "p:OnDestroy", "c:OnDisable", "c:OnDestroy", "g:OnDisable",
                                        "g:OnDestroy"}));
    EXPECT_FALSE(childRef);
}

TEST_F(Lifecycle, TreeUnderInactiveParentSleepsUntilMovedOut) {
    Object* holder = Object::Create("holder");
    holder->SetActive(false);
    Object* child = Object::Create("child", holder);
    child->AddComponent<Recorder>()->tag = "c";
    rt.Step(0.01f);
    // Not even Awake may run while the parent is inactive, although the child's own switch is on.
    EXPECT_TRUE(events.empty());

    child->SetParent(nullptr);
    // Moving the child out wakes it inside SetParent, without waiting for a frame; Start still
    // waits for the next one.
    EXPECT_EQ(events, (std::vector<std::string>{"c:Awake", "c:OnEnable"}));
    events.clear();
    rt.Step(0.01f);
    EXPECT_EQ(events.front(), "c:Start");
}

TEST_F(Lifecycle, TemplatesNeverWakeAndCopiesRemapInnerReferences) {
    struct Pointer : Component {
        Ref<Object> inside, outside;
        // Called while a tree is copied, with a map from original objects to their copies. A
        // component holding references to objects must pass each one through it, or its copy keeps
        // pointing into the original tree.
        void RemapReferences(const CloneMap& m) override {
            m.Remap(inside);
            m.Remap(outside);
        }
    };
    // Stands outside the template, so the map has no copy for it and the reference must stay as it
    // was.
    Object* world = Object::Create("world");
    auto tmpl = Object::CreateTemplate("car");
    Object* wheel = Object::Create("wheel", tmpl.get());
    Object::Create("rim", wheel)->SetLocalPosition({1, 2, 3});
    auto* rec = tmpl->AddComponent<Recorder>();
    rec->tag = "t";
    auto* p = tmpl->AddComponent<Pointer>();
    p->inside = wheel;
    p->outside = world;
    rt.Step(0.01f);
    EXPECT_TRUE(events.empty()) << "a template must stay asleep";

    Object* copy = Object::Instantiate(*tmpl);
    auto* cp = copy->GetComponent<Pointer>();
    ASSERT_TRUE(cp);
    // The inner reference must now lead to the copy's own wheel, not the template's.
    EXPECT_EQ(cp->inside.Get(), copy->Find("wheel"));
    EXPECT_NE(cp->inside.Get(), wheel);
    EXPECT_EQ(cp->outside.Get(), world);
    EXPECT_EQ(copy->Find("wheel/rim")->LocalPosition(), Vec3(1, 2, 3));
    EXPECT_EQ(copy->GetComponent<Recorder>()->tag, "t");
    // Only the copy wakes. Its tag came along from the template before Awake ran, as the first
    // entry shows.
    EXPECT_EQ(events, (std::vector<std::string>{"t:Awake", "t:OnEnable"}));
}

TEST_F(Lifecycle, PathLookupAndSceneWideFinds) {
    Object* root = Object::Create("car");
    Object* body = Object::Create("car_body", root);
    Object* bumpers = Object::Create("frontBumpers", body);
    Object* b0 = Object::Create("bumperF0", bumpers);
    Object::Create("bumperF1", bumpers)->SetActive(false);
    b0->AddComponent<Recorder>()->tag = "b0";

    EXPECT_EQ(root->Find("car_body/frontBumpers/bumperF0"), b0);
    EXPECT_NE(root->Find("car_body/frontBumpers/bumperF1"), nullptr) << "relative finds include inactive objects";
    EXPECT_EQ(root->Find("car_body/frontBumpers/bumperF2"), nullptr);
    EXPECT_EQ(root->Find("frontBumpers"), nullptr) << "a plain name looks at direct children only";
    EXPECT_EQ(SceneManager::Find("car/car_body/frontBumpers/bumperF0"), b0);
    EXPECT_EQ(SceneManager::Find("car/car_body/frontBumpers/bumperF1"), nullptr) << "scene finds skip inactive";
    EXPECT_EQ(SceneManager::FindObjectOfType<Recorder>()->tag, "b0");

    bumpers->SetActive(false);
    // b0 is itself still switched on, but its parent is not, so the default search passes over it.
    // Passing true includes inactive objects.
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(), nullptr);
    EXPECT_NE(root->GetComponentInChildren<Recorder>(true), nullptr);
}

TEST_F(Lifecycle, SurvivesSceneChangeOnlyWhenMarked) {
    SceneManager::Register("one", [](Scene& s) { s.CreateObject("inOne"); });
    SceneManager::Register("two", [](Scene& s) { s.CreateObject("inTwo"); });
    SceneManager::LoadScene("one");
    Object* shell = Object::Create("shell");
    Object::DontDestroyOnLoad(shell);
    // A Ref goes false once its object is destroyed, so it can be tested after the scene change; a
    // plain pointer would dangle.
    Ref<Object> inOne(SceneManager::Find("inOne"));
    ASSERT_TRUE(inOne);
    SceneManager::LoadScene("two");
    EXPECT_EQ(SceneManager::ActiveSceneName(), "two");
    EXPECT_FALSE(inOne);
    EXPECT_TRUE(Ref<Object>(shell));
    EXPECT_EQ(SceneManager::Find("shell"), shell);
}

TEST_F(Lifecycle, AsyncLoadHoldsAtNineTenthsUntilActivationIsAllowed) {
    SceneManager::Register("garage", [](Scene& s) { s.CreateObject("lift"); });
    auto op = SceneManager::LoadSceneAsync("garage");
    op->SetAllowSceneActivation(false);
    // Five frames give the load ample time, yet it must wait at 0.9 with the old scene still
    // active. Once activation is allowed, a single frame finishes it.
    rt.StepFrames(5);
    EXPECT_FLOAT_EQ(op->Progress(), 0.9f);
    EXPECT_FALSE(op->IsDone());
    EXPECT_NE(SceneManager::ActiveSceneName(), "garage");
    op->SetAllowSceneActivation(true);
    rt.Step(1 / 60.f);
    EXPECT_TRUE(op->IsDone());
    EXPECT_FLOAT_EQ(op->Progress(), 1.f);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "garage");
    EXPECT_NE(SceneManager::Find("lift"), nullptr);
}

TEST_F(Lifecycle, SceneLoadRequestedDuringUpdateHappensAtASafePoint) {
    SceneManager::Register("a", [](Scene& s) {
        struct Loader : Component {
            // Loading at once would destroy this component in the middle of its own Update, so the
            // request has to wait until the callbacks are done.
            void Update() override { SceneManager::LoadScene("b"); }
        };
        s.CreateObject("loader")->AddComponent<Loader>();
    });
    SceneManager::Register("b", [](Scene& s) { s.CreateObject("arrived"); });
    SceneManager::LoadScene("a");
    rt.Step(1 / 60.f); // the loader destroys its own scene; must not crash
    EXPECT_EQ(SceneManager::ActiveSceneName(), "b");
}

TEST_F(Lifecycle, TimeScaleAndFixedSteps) {
    struct Counter : Component {
        int fixed = 0;
        float seen = 0;
        void FixedUpdate() override {
            ++fixed;
            // Inside a fixed step DeltaTime must report the fixed length, 0.025, not the frame's
            // 0.05.
            seen = Time::DeltaTime();
        }
    };
    auto* c = Object::Create("c")->AddComponent<Counter>();
    Time::SetFixedDeltaTime(0.025f);
    rt.StepFrames(4, 0.05f); // 0.2 s
    // 0.2 s divided by 0.025 s gives 8 steps.
    EXPECT_EQ(c->fixed, 8);
    EXPECT_FLOAT_EQ(c->seen, 0.025f);
    Time::SetTimeScale(0.5f);
    rt.StepFrames(4, 0.05f); // 0.1 s of game time
    // At half speed each 0.05 s frame adds 0.025 s of game time, one fixed step, so four frames
    // bring 8 up to 12.
    EXPECT_EQ(c->fixed, 12);
    // Game time is 0.2 + 0.1 s, while the unscaled clock counts both halves in full, 0.2 + 0.2 s.
    EXPECT_NEAR(Time::Now(), 0.3, 1e-6);
    EXPECT_NEAR(Time::UnscaledNow(), 0.4, 1e-6);
}
