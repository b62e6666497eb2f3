/*
 * Drives one input field through two edits: a tap focuses it, typed text is cut at the limit, and
 * Return or a press elsewhere ends the edit and tells the listener.
 */
#include "UITestScene.h"

#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

#include <SDL.h>

#include <string>
#include <vector>

using namespace engine;
using namespace uitest;

TEST(UIInputField, TapToTypeWithinTheLimitAndReturnEndsTheEdit) {
    UIScene ui(1600, 900);
    InputField* name = DefaultControls::CreateInputField(ui.Root(), "name", "名字");
    name->characterLimit = 4;
    std::vector<std::string> ended;
    name->onEndEdit.AddListener([&](const std::string& s) { ended.push_back(s); });

    ui.events->SendTextInput("x"); // not selected yet: ignored
    EXPECT_EQ(name->GetText(), "");
    ui.Touch(0, TouchPhase::Began, {800, 450});
    ui.Frame();
    ui.Touch(0, TouchPhase::Ended, {800, 450});
    ui.Frame();
    ASSERT_TRUE(name->IsFocused());
    EXPECT_FALSE(name->placeholder->Enabled());

    ui.events->SendTextInput("车库");
    ui.events->SendTextInput("abc"); // four characters at most, counted as characters
    // The first two characters leave room for two more, so "abc" is cut to "ab" instead of being
    // refused whole.
    EXPECT_EQ(name->GetText(), "车库ab");
    ui.events->SendEditKey(SDLK_BACKSPACE);
    ui.events->SendEditKey(SDLK_BACKSPACE);
    ui.events->SendEditKey(SDLK_BACKSPACE);
    // The backspaces take b, a and 库, which is three bytes in UTF-8 but goes in one step.
    EXPECT_EQ(name->GetText(), "车");
    ui.events->SendEditKey(SDLK_RETURN);
    EXPECT_FALSE(name->IsFocused());
    EXPECT_EQ(ended, std::vector<std::string>{"车"});
    ui.Frame();
    EXPECT_EQ(name->textComponent->text, "车");

    // Tapping elsewhere also ends an edit.
    name->ActivateInputField();
    ui.Touch(0, TouchPhase::Began, {10, 10});
    ui.Frame();
    EXPECT_FALSE(name->IsFocused());
    // Nothing was typed in the second edit, yet its end is still told.
    EXPECT_EQ(ended.size(), 2u);
}
