#pragma once
// Ready-made controls in one consistent look (dark rounded panels, an orange accent, light
// text), built from the toolkit's parts the way a scene would wire them. Each returns its
// main component; its object holds the children (labels, fills, handles).
#include "engine/core/Math.h"
#include "engine/ui/TextLayout.h"

#include <string>

namespace engine {

class Object;
class Canvas;
class EventSystem;
class RectTransform;
class Image;
class Text;
class Button;
class Toggle;
class Slider;
class InputField;

struct UIStyle {
    Color panel{0.075f, 0.09f, 0.125f, 0.94f};
    Color panelRaised{0.16f, 0.185f, 0.24f, 1.f};
    Color accent{1.f, 0.55f, 0.12f, 1.f};
    Color text{0.96f, 0.97f, 0.99f, 1.f};
    Color textDim{0.62f, 0.66f, 0.74f, 1.f};
    int panelRadius = 18;
    int controlRadius = 12;
    int fontSize = 22;

    static UIStyle& Default();
};

class DefaultControls {
public:
    // A root object with a canvas (and its rect transform).
    static Canvas* CreateCanvas(const std::string& name, int sortOrder = 0, Object* parent = nullptr);
    static EventSystem* CreateEventSystem(Object* parent = nullptr);
    // An empty element of `size` centred in its parent.
    static RectTransform* CreateRect(Object* parent, const std::string& name, Vec2 size);
    static Image* CreatePanel(Object* parent, const std::string& name, Vec2 size);
    static Image* CreateImage(Object* parent, const std::string& name, Vec2 size, const Color& color);
    static Text* CreateText(Object* parent, const std::string& name, const std::string& text, Vec2 size,
                            int fontSize = 0, TextAnchor alignment = TextAnchor::MiddleCenter);
    static Button* CreateButton(Object* parent, const std::string& name, const std::string& label,
                                Vec2 size = Vec2(220, 60));
    static Toggle* CreateToggle(Object* parent, const std::string& name, const std::string& label, bool isOn,
                                Vec2 size = Vec2(280, 44));
    static Slider* CreateSlider(Object* parent, const std::string& name, float minValue, float maxValue, float value,
                                Vec2 size = Vec2(320, 40));
    static InputField* CreateInputField(Object* parent, const std::string& name, const std::string& placeholder,
                                        Vec2 size = Vec2(320, 52));
};

} // namespace engine
