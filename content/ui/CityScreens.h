#pragma once
// The city's race screens and their controller: the pause menu, the full map with the race
// points and the race information panel, the minimap, the race display with its start
// lights, and the results panel, all wired to one CityMain.
namespace engine {
class Button;
class Object;
class Scene;
class Text;
} // namespace engine
class CityMain;
class CustomizableControls;
class Dialogs;
class PlayerCarStart;
class Settings;

namespace content::ui {

struct CityControllerParts {
    engine::Object* canvas = nullptr;
    PlayerCarStart* carStart = nullptr;
    CustomizableControls* controls = nullptr;
    Settings* settings = nullptr;
    Dialogs* dialogs = nullptr;
    engine::Text* money = nullptr;
    engine::Button* garageButton = nullptr; // the free drive's own garage button
};

CityMain* AddCityController(engine::Scene& scene, const CityControllerParts& parts);

} // namespace content::ui
