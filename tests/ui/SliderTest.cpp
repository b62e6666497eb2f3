/*
 * Sets a slider from code and by touch, checking the value, the listener calls and the placing of
 * the fill and handle. Values are clamped to the range, and a listener hears of a change only when
 * the stored value differs.
 */
#include "UITestScene.h"

#include "engine/ui/Slider.h"

#include <vector>

using namespace engine;
using namespace uitest;

TEST(UISlider, WholeNumbersRoundHalfToEvenAndChangesFireOnce) {
    UIScene ui;
    Slider* s = DefaultControls::CreateSlider(ui.Root(), "quality", 0, 2, 0);
    s->wholeNumbers = true;
    std::vector<float> seen;
    s->onValueChanged.AddListener([&](float v) { seen.push_back(v); });
    struct Case { float in, out; };
    // 0.5 and 1.5 are ties and go to the even neighbours, 0 and 2; 7 and -3 are clamped to the
    // ends of 0..2.
    for (Case c : {Case{1.6f, 2}, Case{0.5f, 0}, Case{1.5f, 2}, Case{7, 2}, Case{-3, 0}}) {
        s->SetValue(c.in);
        EXPECT_EQ(s->Value(), c.out) << c.in;
    }
    // 7 leaves it at 2, so only four changes are told.
    EXPECT_EQ(seen, (std::vector<float>{2, 0, 2, 0}));
    s->SetValueWithoutNotify(1);
    EXPECT_EQ(seen.size(), 4u);
    EXPECT_FLOAT_EQ(s->NormalizedValue(), 0.5f);
    // The silent setter still moves the visuals: 1 in 0..2 is half way.
    EXPECT_FLOAT_EQ(s->fillRect->anchorMax.x, 0.5f);
    EXPECT_FLOAT_EQ(s->handleRect->anchorMin.x, 0.5f);
}

TEST(UISlider, PressAndDragSetTheValueUnlessNotInteractable) {
    UIScene ui(1600, 900);
    Slider* s = DefaultControls::CreateSlider(ui.Root(), "volume", 0, 1, 0, {320, 40});
    std::vector<float> seen;
    s->onValueChanged.AddListener([&](float v) { seen.push_back(v); });
    // The handle travels over the slider less half a knob at each end: 320 - 40 units.
    float left = 400 - 140, travel = 280;
    float y = ui.canvas->Size().y / 2;
    // 260 + 0.25 * 280 = 330 units, pixel 660, so the press alone sets a quarter.
    ui.Touch(0, TouchPhase::Began, ui.ToScreen({left + 0.25f * travel, y}));
    ui.Frame();
    EXPECT_NEAR(s->Value(), 0.25f, 1e-3f);
    ui.Touch(0, TouchPhase::Moved, ui.ToScreen({left + 0.75f * travel, y + 200})); // off the slider: still drags
    ui.Frame();
    EXPECT_NEAR(s->Value(), 0.75f, 1e-3f);
    ui.Touch(0, TouchPhase::Moved, ui.ToScreen({left + 2 * travel, y}));
    ui.Frame();
    EXPECT_FLOAT_EQ(s->Value(), 1.f);
    ui.Touch(0, TouchPhase::Ended, ui.ToScreen({left + 2 * travel, y}));
    ui.Frame();
    // Press, drag and overshoot make three; the release repeats 1 and adds none.
    EXPECT_EQ(seen.size(), 3u);

    s->interactable = false;
    // This press at the left end would set 0 if it were taken.
    ui.Touch(0, TouchPhase::Began, ui.ToScreen({left, y}));
    ui.Frame();
    EXPECT_FLOAT_EQ(s->Value(), 1.f);
}
