// The option drum: rows from list texts, stepping at the ends, the fade with distance.
#include "content/ui/UiKit.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Window.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/UILayout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/garage/HorizontalList.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Five text rows in a frame 200 high, centred on an 800 x 450 screen, so the drum's middle is at
// screen y 225. Rows lie 40 apart, and sizeKoef 0.5 sets how much a row shrinks with its distance
// from the middle. The tests rely on these numbers.
class Drum : public ::testing::Test {
protected:
    void SetUp() override {
        Screen::SetSizeForTests(800, 450);
        rt = std::make_unique<Runtime>();
        Object* canvas = content::ui::MakeCanvas("Canvas", nullptr, 0);
        Object* frame = content::ui::MakeRect("list", canvas, {0.5f, 0.5f}, {0, 0}, {200, 200});
        list = frame->AddComponent<HorizontalList>();
        list->root = frame->GetComponent<RectTransform>();
        list->padding = 40;
        list->sizeKoef = 0.5f;
        for (int i = 0; i < 5; ++i) {
            Object* row = content::ui::MakeRect("Row", frame, {0.5f, 0.5f}, {0, 0}, {180, 30});
            list->elements.push_back(row->AddComponent<Text>());
        }
        // Gives the new component a frame to run before a test loads a list.
        rt->Step(1 / 60.f);
    }
    void TearDown() override {
        // The runtime goes while the test screen size still applies; list must not be used after
        // this.
        rt.reset();
        Screen::SetSizeForTests(0, 0);
    }
    // Returns the texts of the five rows, empty ones included, so a test also sees that rows past
    // the list's end are blank.
    std::vector<std::string> Rows() const {
        std::vector<std::string> out;
        for (auto& e : list->elements) out.push_back(e->text);
        return out;
    }
    std::unique_ptr<Runtime> rt;
    HorizontalList* list = nullptr;
};

} // namespace

// The default entry takes row 0 and counts towards the length: length 3 gives the default and
// numbers 1 and 2, while without it the numbers run from 1 to 3.
TEST_F(Drum, IndexedRowsWithAndWithoutTheDefault) {
    struct Case {
        bool withDefault;
        int len;
        std::vector<std::string> rows;
    } cases[] = {
        {true, 3, {"默认", "前保险杠 1", "前保险杠 2", "", ""}},
        {false, 3, {"前保险杠 1", "前保险杠 2", "前保险杠 3", "", ""}},
        {true, 1, {"默认", "", "", "", ""}},
        {false, 5, {"前保险杠 1", "前保险杠 2", "前保险杠 3", "前保险杠 4", "前保险杠 5"}},
    };
    for (const Case& c : cases) {
        // Starts each case away from row 0, so the final check shows that loading resets the
        // selection.
        list->SetSelected(3);
        list->LoadIndexed("默认~前保险杠", c.withDefault, c.len);
        EXPECT_EQ(Rows(), c.rows) << c.withDefault << " " << c.len;
        EXPECT_EQ(list->length, c.len);
        EXPECT_EQ(list->selected(), 0);
    }
}

TEST_F(Drum, LoadSplitsAtTildesAndDropsEarlierListeners) {
    int calls = 0;
    list->onChanged.AddListener([&](int) { ++calls; });
    // The empty piece between the two tildes is an entry of its own: the length is 4 and row 2 is
    // blank. Row 4 is blank because the list has no fifth entry.
    list->Load("a~b~~d");
    EXPECT_EQ(Rows(), (std::vector<std::string>{"a", "b", "", "d", ""}));
    EXPECT_EQ(list->length, 4);
    list->Down();
    EXPECT_EQ(calls, 0) << "a new list starts without the old menu's actions";
}

TEST_F(Drum, UpAndDownStopAtTheEndsWithoutAnEvent) {
    list->Load("a~b~c");
    std::vector<int> events;
    list->onChanged.AddListener([&](int i) { events.push_back(i); });
    list->Up();
    EXPECT_TRUE(events.empty()) << "row 0 has nothing above it";
    list->Down();
    list->Down();
    list->Down(); // row 2 is length - 1, though two more rows exist
    EXPECT_EQ(events, (std::vector<int>{1, 2}));
    EXPECT_EQ(list->selected(), 2);
    list->Up();
    EXPECT_EQ(events.back(), 1);

    // The limit differs from that of Down: Down stops at the last entry, 2, while SetSelected
    // accepts any of the five rows, so 99 becomes 4.
    list->SetSelected(99);
    EXPECT_EQ(list->selected(), 4) << "clamped to the rows";
    EXPECT_EQ(events.size(), 3u) << "SetSelected raises nothing";
}

TEST_F(Drum, RowsScrollToTheSelectionAndFadeAway) {
    list->Load("a~b~c~d~e");
    list->onChanged.AddListener([](int) {});
    list->Down();
    list->Down();
    // Few enough frames to catch the drum still on its way from 0 to 2; the 60 frames below let it
    // arrive exactly.
    rt->StepFrames(3);
    EXPECT_GT(list->position, 0.f);
    EXPECT_LT(list->position, 2.f) << "it scrolls at speed rows per second";
    rt->StepFrames(60);
    EXPECT_FLOAT_EQ(list->position, 2.f);
    auto* middle = list->elements[2]->GetRectTransform();
    EXPECT_FLOAT_EQ(middle->anchoredPosition.y, 0.f);
    EXPECT_FLOAT_EQ(list->elements[2]->color.a, 1.f);
    // Two rows away: 80 of a half height of 100.
    EXPECT_NEAR(list->elements[0]->color.a, 0.2f, 1e-5f);
    // The distance is 80 / 100 = 0.8, so alpha is 1 - 0.8 = 0.2 and the scale, weakened by
    // sizeKoef, is 1 - 0.8 * 0.5 = 0.6.
    EXPECT_NEAR(list->elements[0]->GetRectTransform()->LocalScale().x, 1 - 0.8f * 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(list->elements[0]->GetRectTransform()->anchoredPosition.y, 80.f);
}

TEST_F(Drum, APressAboveTheMiddleStepsUpAndBelowItDown) {
    list->Load("a~b~c");
    list->SetSelected(1);
    std::vector<int> events;
    list->onChanged.AddListener([&](int i) { events.push_back(i); });
    UILayout::ForHitTesting(); // as the event system does before it sends a press
    PointerEventData press;
    // Screen y grows upwards, so 285 is above the middle at 225 and 215 is below it. From row 1
    // the first press goes to 0, and the two lower ones go to 1 and 2.
    press.position = {400, 225 + 60}; // the frame is 200 high around the screen's middle
    list->Pressed(press);
    press.position = {400, 225 - 10};
    list->Pressed(press);
    list->Pressed(press);
    EXPECT_EQ(events, (std::vector<int>{0, 1, 2}));
}
