// The interface is laid out once a frame: the draw and every pointer use the same pass, so a
// finger is tested against what the player saw.
#include "UITestScene.h"

#include "engine/ui/Image.h"
#include "engine/ui/UILayout.h"
#include "engine/ui/UIRenderer.h"

using namespace engine;
using namespace uitest;

namespace {

// Asks the event system from game code, as the city asks whether a touch steers the camera.
struct Asker : Component {
    Vec2 at{0.f};
    int over = 0;
    void Update() override { over += EventSystem::Current()->IsPointerOverUI(at); }
};

// 800 x 450: one canvas unit per pixel, the centre at 400, 225.
struct DrawnScene : UIScene {
    DrawnScene() : UIScene(800, 450) { rt.SetRenderHook([] { UIRenderer::BuildFrame(); }); }
    Image* Square(const char* name, Vec2 pos) {
        Image* img = DefaultControls::CreateImage(Root(), name, {100, 100}, Color::White());
        img->GetRectTransform()->anchoredPosition = pos;
        return img;
    }
    Object* Under(int finger) const {
        const PointerEventData* p = events->GetPointer(finger);
        return p ? p->pointerCurrentRaycast.object.Get() : nullptr;
    }
};

} // namespace

TEST(UILayoutPass, OneLayoutPassServesTheDrawAndEveryPointer) {
    DrawnScene ui;
    Image* left = ui.Square("left", {-200, 0});
    Image* right = ui.Square("right", {200, 0});
    auto* asker = Object::Create("asker")->AddComponent<Asker>();
    asker->at = {200, 225};
    ui.Frame();

    std::uint64_t before = UILayout::Passes();
    ui.Touch(1, TouchPhase::Began, {200, 225});
    ui.Touch(2, TouchPhase::Began, {600, 225});
    for (int i = 0; i < 3; ++i) ui.Frame();
    EXPECT_EQ(UILayout::Passes() - before, 3u) << "one pass a frame for the draw, two fingers and a query";
    EXPECT_EQ(ui.Under(1), left->GetObject());
    EXPECT_EQ(ui.Under(2), right->GetObject());
    EXPECT_EQ(asker->over, 4);
}

TEST(UILayoutPass, FingersMeetWhatWasDrawnAndNothingThatHasGone) {
    DrawnScene ui;
    Image* back = ui.Square("back", {0, 0});
    back->GetRectTransform()->sizeDelta = {600, 300};
    Image* square = ui.Square("square", {-200, 0});
    ui.Frame();

    // Moved after it was drawn: the finger lands where the player saw it.
    square->GetRectTransform()->anchoredPosition = {200, 0};
    ui.Touch(1, TouchPhase::Began, {200, 225});
    ui.Frame();
    EXPECT_EQ(ui.Under(1), square->GetObject());
    ui.Touch(1, TouchPhase::Ended, {200, 225});
    ui.Frame();
    ui.Touch(1, TouchPhase::Began, {200, 225});
    ui.Frame();
    EXPECT_EQ(ui.Under(1), back->GetObject()) << "the next frame drew it elsewhere";
    ui.Touch(1, TouchPhase::Ended, {200, 225});
    ui.Frame();

    // Switched off or destroyed after the draw: never hit, never touched.
    square->GetObject()->SetActive(false);
    ui.Touch(2, TouchPhase::Began, {600, 225});
    ui.Frame();
    EXPECT_EQ(ui.Under(2), back->GetObject());
    ui.Touch(2, TouchPhase::Ended, {600, 225});
    ui.Frame();
    Object::DestroyImmediate(back->GetObject());
    ui.Touch(3, TouchPhase::Began, {400, 225});
    ui.Frame();
    EXPECT_EQ(ui.Under(3), nullptr);
}
