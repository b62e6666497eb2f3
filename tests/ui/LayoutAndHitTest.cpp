#include "UITestScene.h"

#include "engine/ui/ClipMask.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

using namespace engine;
using namespace uitest;

namespace {
void ExpectRect(const Rect& r, float x0, float y0, float x1, float y1) {
    EXPECT_NEAR(r.XMin(), x0, 1e-2f);
    EXPECT_NEAR(r.YMin(), y0, 1e-2f);
    EXPECT_NEAR(r.XMax(), x1, 1e-2f);
    EXPECT_NEAR(r.YMax(), y1, 1e-2f);
}
} // namespace

// The same anchored layout on a wide and a tall screen: corners stay in their corners, the
// canvas stays 800 units wide and its height follows the screen.
TEST(UILayout, AnchoredElementsFollowTheScreenAtTwoSizes) {
    struct Case { int w, h; };
    for (Case c : {Case{1600, 900}, Case{960, 1280}}) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        UIScene ui(c.w, c.h);
        float s = float(c.w) / 800.f, canvasH = float(c.h) / s;
        EXPECT_FLOAT_EQ(ui.canvas->Size().y, canvasH);

        RectTransform* corner = Place(ui.Root(), "corner", {1, 0}, {-20, 30}, {100, 50});
        ExpectRect(corner->ScreenRect(), 680 * s, 30 * s, 780 * s, 80 * s);

        RectTransform* top = Place(ui.Root(), "top", {0.5f, 1}, {0, -10}, {200, 40});
        ExpectRect(top->ScreenRect(), 300 * s, (canvasH - 50) * s, 500 * s, (canvasH - 10) * s);

        // A panel stretched across the top half with 10-unit margins, and a child inset in it.
        RectTransform* band = DefaultControls::CreateRect(ui.Root(), "band", {0, 0});
        band->anchorMin = {0, 0.5f};
        band->anchorMax = {1, 1};
        band->SetOffsetMin({10, 10});
        band->SetOffsetMax({-10, -10});
        ExpectRect(band->ScreenRect(), 10 * s, (canvasH / 2 + 10) * s, 790 * s, (canvasH - 10) * s);
        RectTransform* inner = DefaultControls::CreateRect(band->GetObject(), "inner", {-40, -40});
        inner->Stretch();
        inner->sizeDelta = {-40, -40};
        ExpectRect(inner->ScreenRect(), 30 * s, (canvasH / 2 + 30) * s, 770 * s, (canvasH - 30) * s);
    }
}

TEST(UILayout, ScaleRotationAndScreenToLocal) {
    UIScene ui(1600, 900); // 2 pixels per unit
    RectTransform* bar = Place(ui.Root(), "bar", {0.5f, 0.5f}, {0, 0}, {200, 50});
    bar->GetObject()->SetLocalEulerAngles({0, 0, 90}); // counter-clockwise: now tall
    Vec2 centre(800, 450);
    EXPECT_TRUE(bar->ContainsScreenPoint(centre + Vec2(0, 160)));  // 80 units up
    EXPECT_FALSE(bar->ContainsScreenPoint(centre + Vec2(160, 0))); // 80 units right
    Vec2 local;
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(*bar, centre + Vec2(0, 160), nullptr, local));
    EXPECT_NEAR(local.x, 80, 1e-3f); // the bar's own x axis points up now
    EXPECT_NEAR(local.y, 0, 1e-3f);

    bar->GetObject()->SetLocalEulerAngles({0, 0, 0});
    bar->SetLocalScale({2, 2, 1});
    EXPECT_TRUE(bar->ContainsScreenPoint(centre + Vec2(390, 0)));  // 195 units: inside 2 x 100
    EXPECT_FALSE(bar->ContainsScreenPoint(centre + Vec2(0, 110))); // 55 units: outside 2 x 25
    // A point at the pivot of a bottom-left anchored element maps to local 0, 0.
    RectTransform* wheel = Place(ui.Root(), "wheel", {0, 0}, {120, 90}, {100, 100});
    wheel->pivot = {0.5f, 0.5f};
    ASSERT_TRUE(wheel->ScreenPointToLocalPoint({240, 180}, local));
    EXPECT_NEAR(glm::length(local), 0, 1e-3f);
}

TEST(UIHit, TopmostElementInDrawOrderAndCanvasOrder) {
    UIScene ui(1600, 900);
    auto* back = DefaultControls::CreateImage(ui.Root(), "back", {400, 300}, Color::White());
    auto* front = DefaultControls::CreateImage(ui.Root(), "front", {100, 100}, Color::White());
    auto* label = DefaultControls::CreateText(front->GetObject(), "label", "x", {100, 100});
    Vec2 centre(800, 450), edgeOfBack(800 + 390, 450), outside(800 + 410, 450);

    EXPECT_EQ(ui.events->ObjectAtScreenPoint(centre), front->GetObject()) << "later sibling draws on top";
    EXPECT_EQ(ui.events->ObjectAtScreenPoint(edgeOfBack), back->GetObject());
    EXPECT_FALSE(ui.events->IsPointerOverUI(outside));
    EXPECT_NE(ui.events->ObjectAtScreenPoint(centre), label->GetObject()) << "labels let pointers through";

    front->raycastTarget = false;
    EXPECT_EQ(ui.events->ObjectAtScreenPoint(centre), back->GetObject());
    front->raycastTarget = true;
    front->GetObject()->SetActive(false);
    EXPECT_EQ(ui.events->ObjectAtScreenPoint(centre), back->GetObject());
    front->GetObject()->SetActive(true);

    // A second canvas with a higher sort order covers the first, even though it was made first
    // or last; an invisible image still takes pointers.
    Canvas* overlay = DefaultControls::CreateCanvas("Overlay", 5);
    auto* blocker = DefaultControls::CreateImage(overlay->GetObject(), "blocker", {50, 50}, Color::Clear());
    EXPECT_EQ(ui.events->ObjectAtScreenPoint(centre), blocker->GetObject());
    overlay->sortOrder = -1;
    EXPECT_EQ(ui.events->ObjectAtScreenPoint(centre), front->GetObject());
    std::vector<RaycastResult> hits;
    EventSystem::RaycastAll(centre, hits);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].object.Get(), front->GetObject());
    EXPECT_EQ(hits[1].object.Get(), back->GetObject());
    EXPECT_EQ(hits[2].object.Get(), blocker->GetObject());
}

TEST(UIHit, AMaskedElementTakesPointersOnlyInsideItsMask) {
    UIScene ui(1600, 900); // 2 px per unit
    auto* back = DefaultControls::CreateImage(ui.Root(), "back", {800, 450}, Color::White());
    auto* mask = Place(ui.Root(), "mask", {0.5f, 0.5f}, {0, 0}, {100, 100});
    auto* round = mask->GetObject()->AddComponent<ClipMask>();
    round->shape = ClipMask::Shape::Ellipse;
    auto* big = DefaultControls::CreateImage(mask->GetObject(), "big", {400, 400}, Color::White());
    const Vec2 centre(800, 450);
    EXPECT_EQ(ui.events->ObjectAtScreenPoint(centre), big->GetObject());
    EXPECT_EQ(ui.events->ObjectAtScreenPoint(centre + Vec2(95, 0)), big->GetObject());
    // inside the mask's square but off its disc, and well outside: what lies below takes it
    EXPECT_EQ(ui.events->ObjectAtScreenPoint(centre + Vec2(80, 80)), back->GetObject());
    EXPECT_EQ(ui.events->ObjectAtScreenPoint(centre + Vec2(300, 0)), back->GetObject());
    round->SetEnabled(false);
    EXPECT_EQ(ui.events->ObjectAtScreenPoint(centre + Vec2(300, 0)), big->GetObject());
}
