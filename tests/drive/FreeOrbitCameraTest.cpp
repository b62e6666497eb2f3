// The free camera from injected mouse and keys: Alt with the left button orbits the pivot at
// its distance, the wheel zooms towards it, the middle button pans both, and a middle click on
// the ground flies the pivot there.
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/physics/MeshCollider.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "game/car/FreeOrbitCamera.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {
class FreeCamera : public ::testing::Test {
protected:
    std::unique_ptr<Runtime> rt;
    FreeOrbitCamera* free = nullptr;
    Object* me = nullptr;
    void SetUp() override {
        Input::Reset();
        Screen::SetSizeForTests(800, 600);
        rt = std::make_unique<Runtime>();
        rt->SetFrameStartHook([] { Input::BeginFrame(1 / 60.f); });
        SceneManager::Register("free_test", [](Scene&) {});
        SceneManager::LoadScene("free_test");
        Object::Create("ground")->AddComponent<MeshCollider>()->SetMesh(
            {{-100, 0, -100}, {100, 0, -100}, {100, 0, 100}, {-100, 0, 100}}, {0, 2, 1, 0, 3, 2});
        me = Object::Create("Main Camera");
        me->AddComponent<Camera>();
        me->SetPosition({0, 5, -10});
        free = me->AddComponent<FreeOrbitCamera>();
        rt->Step(1 / 60.f);
    }
    void TearDown() override {
        rt.reset();
        Screen::SetSizeForTests(0, 0);
        Input::Reset();
    }
    void Frame() { rt->Step(1 / 60.f); }
    float PivotDistance() const { return glm::distance(me->Position(), free->pivot->Position()); }
    // A drag with `button` held from `from` by `step` a frame for `frames` frames.
    void Drag(int button, Vec2 from, Vec2 step, int frames) {
        Input::InjectMouseMove(from);
        Input::InjectMouseButton(button, true, from);
        Frame();
        for (int i = 1; i <= frames; ++i) {
            Input::InjectMouseMove(from + step * float(i));
            Frame();
        }
        Input::InjectMouseButton(button, false, from + step * float(frames));
        Frame();
    }
};
} // namespace

TEST_F(FreeCamera, OrbitsZoomsPansAndFliesToAClickedPoint) {
    ASSERT_TRUE(free->pivot);
    EXPECT_NEAR(glm::dot(me->Forward(), glm::normalize(-me->Position())), 1, 1e-4f) << "it starts looking at the pivot";
    float d = PivotDistance();

    Input::InjectKey(Key::LeftAlt, true);
    Drag(0, {400, 300}, {5, 0}, 30); // 150 px: 30 degrees round the pivot
    Input::InjectKey(Key::LeftAlt, false);
    EXPECT_NEAR(PivotDistance(), d, 1e-3f) << "orbiting keeps the distance";
    EXPECT_GT(std::fabs(me->Position().x), 3.f) << "and moves round the pivot";
    EXPECT_NEAR(glm::dot(me->Forward(), glm::normalize(free->pivot->Position() - me->Position())), 1, 1e-4f);

    Input::InjectScroll(2);
    Frame();
    EXPECT_NEAR(PivotDistance(), d - 2 * d * 0.05f, 1e-3f) << "the wheel zooms by a share of the distance";

    Vec3 pivotBefore = free->pivot->Position();
    Vec3 cameraBefore = me->Position();
    Drag(2, {400, 300}, {4, 0}, 10);
    Vec3 moved = free->pivot->Position() - pivotBefore;
    EXPECT_GT(glm::length(moved), 0.1f) << "the middle button pans";
    EXPECT_NEAR(glm::distance(me->Position() - cameraBefore, moved), 0, 1e-4f) << "camera and pivot together";

    // a middle click without a drag: the pivot flies to the ground under the pointer
    Vec2 at{400, 200};
    Input::InjectMouseMove(at);
    Frame();
    Ray ray = me->GetComponent<Camera>()->ScreenPointToRay(at);
    ASSERT_LT(ray.direction.y, 0);
    Vec3 ground = ray.GetPoint(-ray.origin.y / ray.direction.y);
    Input::InjectMouseButton(2, true, at);
    Frame();
    Input::InjectMouseButton(2, false, at);
    for (int i = 0; i < 120; ++i) Frame();
    EXPECT_LT(glm::distance(free->pivot->Position(), ground), 0.05f);
}
