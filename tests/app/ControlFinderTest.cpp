#include "engine/ui/ControlFinder.h"

#include "engine/ui/Button.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "tests/ui/UITestScene.h"

#include <gtest/gtest.h>

using namespace engine;
using uitest::Place;

namespace {

// A screen with two buttons of one name, a locked one, a hidden one, one off the screen, a
// toggle that takes pointers only on its box, an event trigger and a plain label.
class Finder : public ::testing::Test {
protected:
    uitest::UIScene ui{1600, 900};
    Button *left = nullptr, *right = nullptr;
    Toggle* agree = nullptr;
    Object* box = nullptr;

    void SetUp() override {
        Object* root = ui.Root();
        left = Button_(root, "Play", "<b>开始</b>", {0.25f, 0.5f});
        right = Button_(root, "Play", "再来", {0.75f, 0.5f});
        Button_(root, "Locked", "锁定", {0.5f, 0.8f})->interactable = false;
        Button_(root, "Hidden", "隐藏", {0.5f, 0.2f})->GetObject()->SetActive(false);
        Object* far = Button_(root, "Far", "远", {0.5f, 0.5f})->GetObject();
        far->GetComponent<RectTransform>()->anchoredPosition = {5000, 0};

        // A toggle like the consent one: a box on the left, a label that takes no pointer.
        RectTransform* t = Place(root, "Agree", {0.5f, 0.35f}, {0, 0}, {300, 40});
        RectTransform* b = Place(t->GetObject(), "Box", {0, 0.5f}, {0, 0}, {34, 34});
        Image* bg = b->GetObject()->AddComponent<Image>();
        box = b->GetObject();
        RectTransform* l = Place(t->GetObject(), "Label", {1, 0.5f}, {0, 0}, {250, 40});
        l->GetObject()->AddComponent<Text>()->text = "我同意";
        agree = t->GetObject()->AddComponent<Toggle>();
        agree->targetGraphic = bg;

        RectTransform* trig = Place(root, "Swipe", {0.1f, 0.1f}, {0, 0}, {80, 80});
        trig->GetObject()->AddComponent<Image>();
        trig->GetObject()->AddComponent<EventTrigger>();

        RectTransform* title = Place(root, "Title", {0.5f, 0.95f}, {0, 0}, {300, 40});
        title->GetObject()->AddComponent<Text>()->text = "<color=#ff0000>欢迎</color>";
        ui.Frame();
    }

    static Button* Button_(Object* parent, const char* name, const char* label, Vec2 anchor) {
        Button* b = DefaultControls::CreateButton(parent, name, label);
        auto* rt = b->GetObject()->GetComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = anchor;
        return b;
    }
    static Vec2 CentreOf(Component* c) { return c->GetObject()->GetComponent<RectTransform>()->ScreenRect().Center(); }
    static std::optional<FoundElement> Find(const std::string& name, bool byText = false, int k = 1) {
        return ControlFinder::Find({name, byText, k});
    }
};

} // namespace

TEST_F(Finder, ListsWhatATapCanReachInHierarchyOrder) {
    auto found = ControlFinder::VisibleControls();
    std::vector<std::string> names;
    for (auto& f : found) names.push_back(f.name + "|" + f.label);
    EXPECT_EQ(names, (std::vector<std::string>{"Play|开始", "Play|再来", "Agree|我同意", "Swipe|"}));
    ASSERT_EQ(found.size(), 4u);
    EXPECT_EQ(found[0].point, CentreOf(left));
    EXPECT_EQ(found[1].point, CentreOf(right));
    // The toggle's centre lies on its label, which takes no pointer: the tap goes to the box.
    EXPECT_EQ(found[2].point, box->GetComponent<RectTransform>()->ScreenRect().Center());
}

TEST_F(Finder, AListedPointWorksTheControlThroughTheEventSystem) {
    auto f = Find("Agree");
    ASSERT_TRUE(f);
    ui.Touch(0, TouchPhase::Began, f->point);
    ui.Frame();
    ui.Touch(0, TouchPhase::Ended, f->point);
    ui.Frame();
    EXPECT_TRUE(agree->IsOn());
}

TEST_F(Finder, NamesTextsAndOrdinals) {
    struct Case {
        std::string query;
        bool byText;
        int k;
        Object* expected; // nullptr: no match
    } cases[] = {
        {"Play", false, 1, left->GetObject()},
        {"Play", false, 2, right->GetObject()},
        {"Play", false, 3, nullptr},
        {"开始", true, 1, left->GetObject()}, // the label stands for its button
        {"<b>开始</b>", true, 1, nullptr},     // tags are stripped before matching
        {"开", true, 1, nullptr},              // whole texts only
        {"再来", true, 1, right->GetObject()},
        {"Locked", false, 1, nullptr},         // not interactable
        {"锁定", true, 1, nullptr},
        {"Hidden", false, 1, nullptr},
        {"隐藏", true, 1, nullptr},
        {"Far", false, 1, nullptr},            // off the screen
        {"Agree", false, 1, agree->GetObject()},
        {"Title", false, 1, ui.Root()->Find("Title")}, // a label by its object's name
    };
    for (const Case& c : cases) {
        auto f = Find(c.query, c.byText, c.k);
        EXPECT_EQ(f ? f->object : nullptr, c.expected) << c.query << "#" << c.k;
    }
    auto title = Find("欢迎", true);
    ASSERT_TRUE(title);
    EXPECT_FALSE(title->isControl);
    EXPECT_EQ(title->label, "欢迎");
}

TEST_F(Finder, AShadeOverTheScreenHidesWhatLiesBelow) {
    Canvas* top = DefaultControls::CreateCanvas("DialogCanvas", 10);
    Image* shade = DefaultControls::CreateImage(top->GetObject(), "Shade", {10000, 10000}, Color(0, 0, 0, 0.5f));
    Button* yes = DefaultControls::CreateButton(shade->GetObject(), "Yes", "是");
    ui.Frame();
    auto found = ControlFinder::VisibleControls();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].object, yes->GetObject());
    EXPECT_FALSE(Find("Play"));
    EXPECT_FALSE(Find("开始", true));
    EXPECT_FALSE(Find("欢迎", true)); // a label under the shade is not shown either
    EXPECT_TRUE(Find("是", true));

    shade->GetObject()->SetActive(false);
    ui.Frame();
    EXPECT_TRUE(Find("Play"));
    EXPECT_TRUE(Find("欢迎", true));
    EXPECT_FALSE(Find("Yes"));
}
