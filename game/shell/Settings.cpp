/*
 * Keeps the settings controls, the player's profile and the running game in step. Awake finds the
 * shell and hooks the controls to the Changed methods; Start then sends the stored values through
 * those same methods, so loading and a player's touch share one path. Such a method keeps the
 * value in a field, copies it to the profile once isSettingsLoaded is set, and hands it to the
 * shell, the on-screen controls or the city callbacks. Graphics quality differs: it is read from
 * QualitySettings and has no place in the profile here.
 */
#include "game/shell/Settings.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/core/QualitySettings.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "game/car/CustomizableControls.h"
#include "game/records/PlayerData.h"
#include "game/shell/Game.h"

#include <cmath>

using namespace engine;

namespace {
// Null while no profile exists, so callers test the result before using it.
PlayerData* Profile() { return PlayerData::data.get(); }

// Seconds per physics step: quality 0 or below gives 0.025 (40 steps a second), 1 gives 0.02 (50),
// and 2 or above 0.0167 (about 60).
float PhysicsStep(int quality) { return quality <= 0 ? 0.025f : quality == 1 ? 0.02f : 0.0167f; }
} // namespace

void Settings::Awake() {
    game = Game::Find();
    inCity = SceneManager::ActiveSceneName() == "city";
    Bind();
}

void Settings::Start() {
    // Has to come before LoadSettings, which already calls into the same component through
    // ChangeControls.
    if (customizableControls) customizableControls->SaveDefaults();
    LoadSettings();
}

// A control the scene does not have is skipped, so one class serves panels with different sets of
// controls.
void Settings::Bind() {
    if (graphicsQualitySlider) graphicsQualitySlider->onValueChanged.AddListener([this](float v) { GraphicsQualityChanged(v); });
    if (musicToggle) musicToggle->onValueChanged.AddListener([this](bool v) { MusicChanged(v); });
    if (soundToggle) soundToggle->onValueChanged.AddListener([this](bool v) { SoundChanged(v); });
    if (musicInCitySlider) musicInCitySlider->onValueChanged.AddListener([this](float v) { MusicInCityChanged(v); });
    if (rotateCameraToggle) rotateCameraToggle->onValueChanged.AddListener([this](bool v) { RotateCameraChanged(v); });
    if (sensitivitySlider) sensitivitySlider->onValueChanged.AddListener([this](float v) { SensitivityChanged(v); });
    if (speedInMPHToggle) speedInMPHToggle->onValueChanged.AddListener([this](bool v) { SpeedInMPHChanged(v); });
    if (manualTransmissionToggle)
        manualTransmissionToggle->onValueChanged.AddListener([this](bool v) { ManualTransmissionChanged(v); });
    // The index is captured by value; a reference would point at a loop variable that is gone by
    // the time a button is clicked.
    for (int i = 0; i < 3; ++i)
        if (controlsImages[size_t(i)]) controlsImages[size_t(i)]->onClick.AddListener([this, i] { ChangeControls(i); });
}

void Settings::LoadSettings() {
    // Set first, so the calls below also write to the profile, but only the value just read from
    // it.
    isSettingsLoaded = true;
    PlayerData* p = Profile();
    int q = QualitySettings::GetQualityLevel();
    // Moving the slider without notifying keeps the listener from Bind from running the handler a
    // second time.
    if (graphicsQualitySlider) graphicsQualitySlider->SetValueWithoutNotify(float(q));
    // The level already equals q, so this call only fills the field and sets the physics step.
    GraphicsQualityChanged(float(q));
    // Without a profile the remaining fields keep the values they had and nothing more is applied.
    if (!p) return;
    // Each control shows the stored value, then the value is applied, in this order.
    if (musicToggle) musicToggle->SetIsOnWithoutNotify(p->musicEnabled);
    MusicChanged(p->musicEnabled);
    if (soundToggle) soundToggle->SetIsOnWithoutNotify(p->soundEnabled);
    SoundChanged(p->soundEnabled);
    if (musicInCitySlider) musicInCitySlider->SetValueWithoutNotify(p->musicVolume);
    MusicInCityChanged(p->musicVolume);
    if (rotateCameraToggle) rotateCameraToggle->SetIsOnWithoutNotify(p->rotateCamera);
    RotateCameraChanged(p->rotateCamera);
    // No control is set beforehand, because ChangeControls tints the chosen button itself.
    ChangeControls(p->controls);
    if (sensitivitySlider) sensitivitySlider->SetValueWithoutNotify(p->sensitivity);
    SensitivityChanged(p->sensitivity);
    if (speedInMPHToggle) speedInMPHToggle->SetIsOnWithoutNotify(p->speedInMPH);
    SpeedInMPHChanged(p->speedInMPH);
    if (manualTransmissionToggle) manualTransmissionToggle->SetIsOnWithoutNotify(p->manualTransmission);
    ManualTransmissionChanged(p->manualTransmission);
}

// The save happens only on the step from shown to hidden. IsShowing must still hold the old state
// when it is tested, so it is updated afterwards; hiding a hidden panel writes nothing.
void Settings::Activate(bool activate) {
    // A closing panel writes the profile, so changes survive the app being killed.
    if (IsShowing && !activate && isSettingsLoaded && Profile()) PlayerData::Save(true);
    IsShowing = activate;
    if (panel) panel->SetActive(activate);
}

void Settings::GraphicsQualityChanged(float value) {
    graphicsQualityValue = value;
    // Rounds to the nearest position, so 1.4 becomes 1 and 1.6 becomes 2.
    int q = int(std::nearbyint(value));
    if (q != QualitySettings::GetQualityLevel()) {
        // Slider positions 0, 1 and 2 stand for these names. The level set is the index of the
        // matching name in the engine's list; when none matches, the level stays as it was.
        static const char* names[] = {"Fast", "Simple", "Good"};
        if (q >= 0 && q <= 2) {
            const auto& all = QualitySettings::Names();
            for (size_t i = 0; i < all.size(); ++i)
                if (all[i] == names[q]) {
                    QualitySettings::SetQualityLevel(int(i));
                    break;
                }
        }
    }
    // Outside the test above, so the step is set even when the level does not change, as on
    // loading.
    Time::SetFixedDeltaTime(PhysicsStep(q));
}

void Settings::MusicChanged(bool value) {
    musicEnabled = value;
    // Until LoadSettings has run, a control that fires early must not overwrite the stored value.
    // The other profile-backed handlers use the same guard.
    if (isSettingsLoaded && Profile()) Profile()->musicEnabled = value;
    if (game) game->ToggleMusic(value);
}

void Settings::SoundChanged(bool value) {
    soundEnabled = value;
    if (isSettingsLoaded && Profile()) Profile()->soundEnabled = value;
    if (game) game->ToggleSound(value);
}

void Settings::MusicInCityChanged(float value) {
    musicInCityValue = value;
    if (isSettingsLoaded && Profile()) Profile()->musicVolume = value;
    // Set in every scene, so a volume chosen in the garage is ready when the city starts.
    if (game) game->cityVolume = value;
    // The city's music is the shell's own source; while a load is under way it is fading and
    // PlayMusic takes cityVolume when the city starts.
    if (inCity && game && game->music && !game->isLevelLoading) game->music->volume = value;
}

void Settings::RotateCameraChanged(bool value) {
    rotateCameraValue = value;
    if (isSettingsLoaded && Profile()) Profile()->rotateCamera = value;
    // Calling an empty std::function throws, so the callback is tested first, here and in the
    // handlers below.
    if (inCity && city.setCameraRoll) city.setCameraRoll(value);
}

void Settings::SpeedInMPHChanged(bool value) {
    speedInMPHValue = value;
    if (isSettingsLoaded && Profile()) Profile()->speedInMPH = value;
    if (inCity && city.setSpeedInMPH) city.setSpeedInMPH(value);
}

// During a drag race the choice still reaches the field and the profile, but not the gearbox or
// the on-screen buttons. The toggle means manual while the callback asks for automatic, hence the
// negation.
void Settings::ManualTransmissionChanged(bool value) {
    manualTransmissionValue = value;
    if (isSettingsLoaded && Profile()) Profile()->manualTransmission = value;
    if (city.inDragRace && city.inDragRace()) return; // the race owns the gearbox until it ends
    if (inCity && city.setAutomaticGearbox) city.setAutomaticGearbox(!value);
    if (customizableControls) customizableControls->ToggleManualTransmissionButtons(value);
}

void Settings::SensitivityChanged(float value) {
    sensitivityValue = value;
    if (isSettingsLoaded && Profile()) Profile()->sensitivity = value;
    if (inCity && city.setSensitivity) city.setSensitivity(value);
}

// Reached from the three buttons and from the stored profile. With value 1 the second button turns
// grey, the others white, and the sensitivity slider is locked; a value outside 0 to 2 leaves all
// three white.
void Settings::ChangeControls(int value) {
    controlsValue = value;
    if (isSettingsLoaded && Profile()) Profile()->controls = value;
    for (int i = 0; i < 3; ++i) {
        Button* b = controlsImages[size_t(i)].Get();
        if (!b) continue;
        if (auto* img = b->GetObject()->GetComponent<Image>())
            img->color = i == value ? Color(0.78f, 0.78f, 0.78f, 1) : Color::White();
    }
    // Locking the slider does not touch the stored sensitivity, so it is still there when scheme 0
    // is chosen again.
    if (sensitivitySlider) sensitivitySlider->interactable = value == 0;
    if (customizableControls) customizableControls->ShowSelectedControls(value);
    if (inCity && city.setControlsType) city.setControlsType(value);
}

void Settings::OnCustomizeControlsEnter() {
    if (onCustomizeControlsEnter) onCustomizeControlsEnter();
    if (customizableControls) {
        customizableControls->SetChangeable(true);
        customizableControls->SetEnabled(true);
    }
    // If the panel was showing, this also saves the profile, so earlier changes are written before
    // editing begins.
    Activate(false);
    IsEditingControls = true;
}

void Settings::OnCustomizeControlsExit() {
    if (onCustomizeControlsExit) onCustomizeControlsExit();
    if (customizableControls) {
        customizableControls->SetChangeable(false);
        customizableControls->SetEnabled(false);
    }
    Activate(true);
    IsEditingControls = false;
    // The new layout goes into the profile in memory only; it is written with the next save, for
    // example when the panel closes.
    PlayerData* p = Profile();
    // controlsValue is used as an index below, so anything outside 0 to 2 must stop here.
    if (!p || !customizableControls || controlsValue < 0 || controlsValue > 2) return;
    // Must keep the order of NineControls(), because one index reads both.
    std::vector<PlayerData::Control>* stored[9] = {
        &p->throttleControl, &p->brakeControl, &p->handbrakeControl, &p->nitroControl, &p->turnLeftControl,
        &p->turnRightControl, &p->steeringWheelControl, &p->shiftUpControl, &p->shiftDownControl};
    auto controls = customizableControls->NineControls();
    for (size_t i = 0; i < controls.size(); ++i) {
        if (!controls[i]) continue;
        auto& list = *stored[i];
        // Each list has one slot per control scheme. With scheme 2 and an empty list, it grows to
        // three, slot 2 is filled, and slots 0 and 1 keep default values.
        if (list.size() < 3) list.resize(3);
        list[size_t(controlsValue)] = {controls[i]->anchoredPosition.x, controls[i]->anchoredPosition.y,
                                       controls[i]->LocalScale().x};
    }
}
