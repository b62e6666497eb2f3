// The turntable viewer of the car models. ROADMERE_VIEWER_SHOT=<file.png> keeps a frame of it.
#include "PictureFixture.h"

#include "content/cars/CarModelData.h"
#include "content/viewer/ModelViewer.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"

namespace {
using picturetest::PictureTest;

// Shared set-up for the viewer tests. The scene builder stores its result in the fixture through
// the captured this, so viewer stays null until LoadScene has run the builder, and one frame then
// passes so that new components have had their Start.
class ViewerTest : public PictureTest {
protected:
    void SetUp() override {
        PictureTest::SetUp();
        if (IsSkipped()) return;
        engine::SceneManager::Register("viewer", [this](engine::Scene& s) { viewer = content::BuildModelViewer(s); });
        ASSERT_TRUE(engine::SceneManager::LoadScene("viewer"));
        rt.Step(1.f / 60.f);
        ASSERT_TRUE(viewer);
    }
    content::ModelViewer* viewer = nullptr;
};

TEST_F(ViewerTest, ShowsEveryModelInTurnAndWrapsAround) {
    const auto& models = content::CarModels();
    ASSERT_EQ(viewer->models.size(), models.size());
    ASSERT_TRUE(viewer->Current());
    EXPECT_EQ(viewer->Current()->Name(), models[0].id);
    // A shown model is a display copy: renderers and no game components.
    EXPECT_TRUE(viewer->Current()->Find("car_body/body"));
    // From the first model, Previous wraps to the last. The two Next calls below then cross the
    // end again: last, 0, 1.
    viewer->Previous();
    rt.Step(1.f / 60.f);
    EXPECT_EQ(viewer->Current()->Name(), models.back().id);
    viewer->Next();
    viewer->Next();
    rt.Step(1.f / 60.f);
    EXPECT_EQ(viewer->Current()->Name(), models[1].id);
    // The previous car is gone from the turntable once the frame ends.
    EXPECT_EQ(viewer->turntable->ChildCount(), 2); // the disc and the car shown
}

TEST_F(ViewerTest, KeysStepAndTheTableTurns) {
    float before = viewer->turntable->EulerAngles().y;
    engine::Input::Reset();
    // The key is down for one frame and up for the next. Index must end at 1, so the release may
    // not count as a second step.
    engine::Input::InjectKey(engine::Key::Right, true);
    engine::Input::BeginFrame(1.f / 60.f); // the app's frame start
    rt.Step(1.f / 60.f);
    engine::Input::InjectKey(engine::Key::Right, false);
    engine::Input::BeginFrame(1.f / 60.f);
    rt.Step(1.f / 60.f);
    EXPECT_EQ(viewer->Index(), 1);
    rt.StepFrames(30);
    float turned = engine::DeltaAngle(before, viewer->turntable->EulerAngles().y);
    // Two single steps and the 30 frames after them make 32 frames of turning. Stepping to another
    // car must not disturb the table's angle.
    EXPECT_NEAR(turned, viewer->turnSpeed * 32.f / 60.f, 2.f);
}

TEST_F(ViewerTest, FrameOfTheShowroom) {
    std::string out = picturetest::OutputPath("ROADMERE_VIEWER_SHOT");
    if (out.empty()) GTEST_SKIP() << "set ROADMERE_VIEWER_SHOT=<file.png> to keep a frame";
    for (int i = 0; i < 7; ++i) viewer->Next();
    rt.StepFrames(20);
    engine::Camera* cam = engine::Camera::Main();
    ASSERT_TRUE(cam);
    // A separate target makes the picture 960 by 540 whatever the size of the test window.
    cam->targetTexture = engine::RenderTexture::Create(960, 540, 24);
    cam->Render();
    auto shot = cam->targetTexture->ToTexture();
    ASSERT_TRUE(shot);
    // Alpha left over from rendering would show as see-through areas in the PNG.
    for (auto& p : shot->Pixels32()) p.a = 255;
    ASSERT_TRUE(shot->SavePNG(out));
}

} // namespace
