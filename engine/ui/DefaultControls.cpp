/*
 * Assembles controls by creating objects, adding rect transforms and graphics, and then handing
 * those parts to the controlling component. The small builders are layered: CreateRect makes the
 * object, CreateImage and CreateText add a graphic to it, and the larger controls combine these.
 * Colours, radii and the default font size come from the shared UIStyle, read while a control is
 * being built.
 */
#include "engine/ui/DefaultControls.h"

#include "engine/core/Object.h"
#include "engine/ui/BuiltinSprites.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace engine {
namespace {
// Replaces whatever size the element was created with. The inset applies to both sides, hence the
// doubling: 16 units of padding become a sizeDelta of -32. The object must already have a rect
// transform.
RectTransform* Stretched(Object* o, Vec2 inset = Vec2(0.f)) {
    auto* rt = o->GetComponent<RectTransform>();
    rt->Stretch();
    rt->sizeDelta = -2.f * inset;
    return rt;
}

Image* Rounded(Image* img, int radius) {
    img->sprite = BuiltinSprites::RoundedRect(radius);
    img->type = Image::Type::Sliced;
    return img;
}
} // namespace

// One shared, changeable instance. Set it up before building an interface, because the builders
// read it only at creation.
UIStyle& UIStyle::Default() {
    static UIStyle s;
    return s;
}

// With a parent that has a rect transform at or above it, the new canvas is not a root and is left
// out of Canvas::ActiveRootCanvases.
Canvas* DefaultControls::CreateCanvas(const std::string& name, int sortOrder, Object* parent) {
    Object* o = Object::Create(name, parent);
    o->AddComponent<RectTransform>();
    auto* c = o->AddComponent<Canvas>();
    c->sortOrder = sortOrder;
    return c;
}

// The system enabled last is the one EventSystem::Current returns, so a second one takes over from
// the first.
EventSystem* DefaultControls::CreateEventSystem(Object* parent) {
    return Object::Create("EventSystem", parent)->AddComponent<EventSystem>();
}

RectTransform* DefaultControls::CreateRect(Object* parent, const std::string& name, Vec2 size) {
    Object* o = Object::Create(name, parent);
    auto* rt = o->AddComponent<RectTransform>();
    rt->sizeDelta = size;
    return rt;
}

Image* DefaultControls::CreateImage(Object* parent, const std::string& name, Vec2 size, const Color& color) {
    auto* img = CreateRect(parent, name, size)->GetObject()->AddComponent<Image>();
    img->color = color;
    return img;
}

Image* DefaultControls::CreatePanel(Object* parent, const std::string& name, Vec2 size) {
    const UIStyle& st = UIStyle::Default();
    return Rounded(CreateImage(parent, name, size, st.panel), st.panelRadius);
}

Text* DefaultControls::CreateText(Object* parent, const std::string& name, const std::string& text, Vec2 size,
                                  int fontSize, TextAnchor alignment) {
    const UIStyle& st = UIStyle::Default();
    auto* t = CreateRect(parent, name, size)->GetObject()->AddComponent<Text>();
    t->text = text;
    // Zero or a negative size selects the style's size, which lets the composite controls pass 0.
    t->fontSize = fontSize > 0 ? fontSize : st.fontSize;
    t->color = st.text;
    t->alignment = alignment;
    return t;
}

Button* DefaultControls::CreateButton(Object* parent, const std::string& name, const std::string& label, Vec2 size) {
    const UIStyle& st = UIStyle::Default();
    Image* bg = Rounded(CreateImage(parent, name, size, st.accent), st.controlRadius);
    auto* b = bg->GetObject()->AddComponent<Button>();
    // The background is both the button's own object and the graphic its state colours apply to.
    b->targetGraphic = bg;
    b->colors.highlightedColor = Color(0.93f, 0.93f, 0.93f, 1);
    b->colors.pressedColor = Color(0.75f, 0.75f, 0.75f, 1);
    // The size passed here is provisional; stretching then ties the label to the button's
    // rectangle.
    Text* t = CreateText(bg->GetObject(), "Text", label, size);
    Stretched(t->GetObject());
    t->fontStyle = Text::FontStyle::Bold;
    t->color = Color(1, 1, 1, 1);
    return b;
}

Toggle* DefaultControls::CreateToggle(Object* parent, const std::string& name, const std::string& label, bool isOn,
                                      Vec2 size) {
    const UIStyle& st = UIStyle::Default();
    RectTransform* root = CreateRect(parent, name, size);
    // The whole row takes the click; only the box is drawn.
    Image* hit = root->GetObject()->AddComponent<Image>();
    hit->color = Color::Clear();
    // The box is a square as high as the row. With the default 280 by 44 the box takes 44, the
    // check mark 35.2 and the label 280 - 44 - 14 = 222, which leaves a gap of 14 between box and
    // label.
    float box = size.y;
    Image* bg = Rounded(CreateImage(root->GetObject(), "Background", Vec2(box), st.panelRaised), 10);
    auto* bgRt = bg->GetRectTransform();
    // Anchor and pivot both sit at the middle of the left edge, so the box stays flush left if the
    // row is resized; the label below does the same on the right.
    bgRt->anchorMin = bgRt->anchorMax = Vec2(0.f, 0.5f);
    bgRt->pivot = Vec2(0.f, 0.5f);
    Image* check = CreateImage(bg->GetObject(), "Checkmark", Vec2(box * 0.8f), st.accent);
    check->sprite = BuiltinSprites::Checkmark(64);
    // The mark is decoration, so the pointer goes to what lies beneath it.
    check->raycastTarget = false;
    Text* t = CreateText(root->GetObject(), "Label", label, Vec2(size.x - box - 14, size.y), 0, TextAnchor::MiddleLeft);
    auto* tRt = t->GetRectTransform();
    tRt->anchorMin = tRt->anchorMax = Vec2(1.f, 0.5f);
    tRt->pivot = Vec2(1.f, 0.5f);
    auto* toggle = root->GetObject()->AddComponent<Toggle>();
    toggle->targetGraphic = bg;
    toggle->graphic = check;
    // Sets the starting state without running listeners. The mark is then switched explicitly, so
    // the picture agrees with isOn from the start.
    toggle->SetIsOnWithoutNotify(isOn);
    check->SetEnabled(isOn);
    return toggle;
}

Slider* DefaultControls::CreateSlider(Object* parent, const std::string& name, float minValue, float maxValue,
                                      float value, Vec2 size) {
    const UIStyle& st = UIStyle::Default();
    RectTransform* root = CreateRect(parent, name, size);
    // A transparent image over the whole row takes the pointer, so a press beside the thin track
    // still reaches the slider.
    Image* hit = root->GetObject()->AddComponent<Image>();
    hit->color = Color::Clear();
    float track = 12.f, knob = size.y;
    Image* bg = Rounded(CreateImage(root->GetObject(), "Background", Vec2(0.f), st.panelRaised), 6);
    auto* bgRt = bg->GetRectTransform();
    // Anchored across the full width at mid height, so only the 12 unit thickness is fixed and the
    // length follows the slider.
    bgRt->anchorMin = Vec2(0.f, 0.5f);
    bgRt->anchorMax = Vec2(1.f, 0.5f);
    bgRt->sizeDelta = Vec2(0.f, track);

    RectTransform* fillArea = CreateRect(root->GetObject(), "Fill Area", Vec2(0.f));
    fillArea->anchorMin = Vec2(0.f, 0.5f);
    fillArea->anchorMax = Vec2(1.f, 0.5f);
    fillArea->sizeDelta = Vec2(0.f, track);
    Image* fill = Rounded(CreateImage(fillArea->GetObject(), "Fill", Vec2(0.f), st.accent), 6);
    fill->raycastTarget = false;
    Stretched(fill->GetObject());

    RectTransform* handleArea = CreateRect(root->GetObject(), "Handle Slide Area", Vec2(0.f));
    // The area is narrowed by half a knob at each end, so a knob centred on either end stays
    // within the row. At the default 320 by 40 that is 20 per side, leaving 280 units of travel.
    Stretched(handleArea->GetObject(), Vec2(knob * 0.5f, 0.f));
    Image* handle = CreateImage(handleArea->GetObject(), "Handle", Vec2(knob, 0.f), Color(1, 1, 1, 1));
    handle->sprite = BuiltinSprites::Circle(64);
    handle->GetRectTransform()->sizeDelta = Vec2(knob, 0.f);

    auto* s = root->GetObject()->AddComponent<Slider>();
    // The range and the driven rects are assigned before the value, so the slider already has them
    // when the value is applied.
    s->minValue = minValue;
    s->maxValue = maxValue;
    s->fillRect = fill->GetRectTransform();
    s->handleRect = handle->GetRectTransform();
    s->targetGraphic = handle;
    s->SetValueWithoutNotify(value);
    return s;
}

InputField* DefaultControls::CreateInputField(Object* parent, const std::string& name, const std::string& placeholder,
                                              Vec2 size) {
    const UIStyle& st = UIStyle::Default();
    Image* bg = Rounded(CreateImage(parent, name, size, st.panelRaised), st.controlRadius);
    // Hint and typed text get the same 16 unit side padding and alignment, so the text starts
    // exactly where the hint did.
    Text* hint = CreateText(bg->GetObject(), "Placeholder", placeholder, size, 0, TextAnchor::MiddleLeft);
    Stretched(hint->GetObject(), Vec2(16.f, 0.f));
    hint->color = st.textDim;
    Text* text = CreateText(bg->GetObject(), "Text", "", size, 0, TextAnchor::MiddleLeft);
    Stretched(text->GetObject(), Vec2(16.f, 0.f));
    auto* f = bg->GetObject()->AddComponent<InputField>();
    f->targetGraphic = bg;
    f->textComponent = text;
    f->placeholder = hint;
    return f;
}

} // namespace engine
