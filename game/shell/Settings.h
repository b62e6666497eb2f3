#pragma once
// The settings panel of the garage and the city. Every change is written into the profile
// (once the settings have been loaded) and applied at once; the profile file is written later
// by the shell.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <array>
#include <functional>

namespace engine {
class Slider;
class Toggle;
class Button;
class Object;
} // namespace engine

class Game;
class CustomizableControls;

class Settings : public engine::Component {
public:
    // What the city's car world takes from the panel. The city controller fills these in with
    // its chase camera, gauge, input controller and drivetrain; in the garage they stay empty.
    struct CityEffects {
        std::function<void(bool)> setCameraRoll;        // chase camera: roll with the horizon
        std::function<void(bool)> setSpeedInMPH;        // gauge units
        std::function<void(bool)> setAutomaticGearbox;  // drivetrain
        std::function<void(float)> setSensitivity;      // input controller
        std::function<void(int)> setControlsType;       // input controller
        std::function<bool()> inDragRace;               // input controller
    };

    Game* game = nullptr;
    CityEffects city;
    bool inCity = false;

    engine::Ref<engine::Slider> graphicsQualitySlider, musicInCitySlider, sensitivitySlider;
    engine::Ref<engine::Toggle> musicToggle, soundToggle, rotateCameraToggle, speedInMPHToggle,
        manualTransmissionToggle;
    std::array<engine::Ref<engine::Button>, 3> controlsImages;
    engine::Ref<CustomizableControls> customizableControls;
    engine::Ref<engine::Object> panel; // what Activate shows and hides
    std::function<void()> onCustomizeControlsEnter, onCustomizeControlsExit;

    float graphicsQualityValue = 2;
    bool musicEnabled = true, soundEnabled = true;
    float musicInCityValue = 0.2f;
    bool rotateCameraValue = true;
    float sensitivityValue = 0.5f;
    int controlsValue = 0;
    bool speedInMPHValue = false;
    bool manualTransmissionValue = false;
    bool isSettingsLoaded = false;
    bool IsShowing = false;
    bool IsEditingControls = false;

    void Activate(bool activate);
    void GraphicsQualityChanged(float value);
    void MusicChanged(bool value);
    void SoundChanged(bool value);
    void MusicInCityChanged(float value);
    void RotateCameraChanged(bool value);
    void SpeedInMPHChanged(bool value);
    void ManualTransmissionChanged(bool value);
    void SensitivityChanged(float value);
    void ChangeControls(int value);
    void OnCustomizeControlsEnter();
    void OnCustomizeControlsExit();

    void Awake() override;
    void Start() override;

private:
    void LoadSettings();
    void Bind();
};
