#pragma once
// One panel with each kind of control in the default look — a title, a rich-text line, a
// toggle, a slider, a button and a radially filled gauge — for the engine demo and for
// checking how the toolkit draws.
#include <string>

namespace engine {

class Object;
class Image;
class Text;
class Button;
class Toggle;
class Slider;

struct WidgetGallery {
    Image* panel = nullptr;
    Text* title = nullptr;
    Text* info = nullptr;
    Toggle* toggle = nullptr;
    Slider* slider = nullptr;
    Button* button = nullptr;
    Image* gauge = nullptr;
    Text* gaugeValue = nullptr;

    struct Texts {
        std::string title = "车库";
        std::string info = "等级 <color=#ff8c1f>12</color>   金钱 <b>25000</b>";
        std::string toggle = "声音";
        std::string slider = "音量";
        std::string button = "开始比赛";
        std::string gauge = "速度";
    };
    // Builds the panel centred under `canvasObject`.
    static WidgetGallery Build(Object* canvasObject, const Texts& texts);
    static WidgetGallery Build(Object* canvasObject) { return Build(canvasObject, Texts{}); }
};

} // namespace engine
