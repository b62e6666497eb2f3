/*
 * Registers a builder for the "garage" scene and puts the scene together when it runs. The stage
 * comes first because it yields the camera that the view, touch and garage components are attached
 * or linked to. GarageMain is then given its loader, view, sounds and dialogs, and the interface
 * is built last on top of that controller and the settings panel.
 */
#include "content/scenes/GarageScene.h"

#include "content/scenes/CarStage.h"
#include "content/scenes/GarageInterface.h"
#include "content/scenes/GarageRoom.h"
#include "content/scenes/SceneParts.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/ReflectionProbe.h"
#include "engine/render/TextureAsset.h"
#include "game/garage/CameraAnimation.h"
#include "game/garage/CameraTouchView.h"
#include "game/garage/CarViewCamera.h"
#include "game/garage/GarageMain.h"
#include "game/garage/LoadCar.h"
#include "game/shell/Dialogs.h"
#include "game/shell/Settings.h"
#include "game/shell/TakeScreenshot.h"
#include "content/common/ObjectHelpers.h"

using namespace engine;

namespace content {
namespace {

// The clip is a generated tone, so no audio file is needed. playOnAwake is turned off because the
// sound would otherwise play as the scene starts, not when the garage asks for it.
AudioSource* Sound(Object* sounds, const char* name, float hertz, float seconds) {
    Object* o = Object::Create(name, sounds);
    auto* s = o->AddComponent<AudioSource>();
    s->clip = AudioClip::CreateTone(std::string("garage_") + name, hertz, seconds, 0.3f);
    s->playOnAwake = false;
    return s;
}

void BuildGarage(Scene& scene) {
    Object* camera = MakeCarStage(scene, "Cubemaps/garage", Color(0.07f, 0.075f, 0.085f, 1));
    MakeGarageRoom(scene);
    // The paint reflects the room live where the quality level asks for it; the car itself
    // stays out of its own reflection.
    Object* probe = scene.CreateObject("ReflectionProbe");
    // The probe sits above the turntable's centre, where the car stands, so the reflection is seen
    // from the car's place.
    probe->SetPosition({0, 0.6f, 0});
    auto* reflection = probe->AddComponent<ReflectionProbe>();
    reflection->baked = Resources::Load<TextureAsset>("Cubemaps/garage");
    // Clears one bit and leaves all other layers on. Were the layer 8, the mask would be
    // 0xFFFFFEFF.
    reflection->cullingMask = ~(1u << kPlayerCarLayer);

    // The preset views are framed for this lens.
    camera->GetComponent<Camera>()->fieldOfView = 60;
    Object* pivot = scene.CreateObject("CameraPivot");
    auto* view = camera->AddComponent<CarViewCamera>();
    // Despite its name, cam receives the pivot object and not the camera; the component itself
    // sits on the camera.
    view->cam = pivot;
    view->camVP = CameraAnimation::defaultVP;
    auto* touch = camera->AddComponent<CameraTouchView>();
    // Touch input works through the view component, so that one has to exist first.
    touch->viewCam = view;

    auto* loader = scene.CreateObject("CarLoader")->AddComponent<LoadCar>();
    Object* sounds = scene.CreateObject("sounds");
    Sound(sounds, "sell", 520, 0.35f);

    // The fields are filled before MakeGarageInterface is called, since the panels built there
    // keep pointers to this controller and attach further components to its object.
    Object* root = scene.CreateObject("GarageMain");
    auto* garage = root->AddComponent<GarageMain>();
    garage->loadCar = loader;
    garage->viewCam = view;
    garage->antialiasing = camera->GetComponent<Camera>();
    garage->buySound = Sound(sounds, "buy", 880, 0.25f);
    garage->paintSound = Sound(sounds, "paint", 660, 0.3f);
    garage->dialogs = MakeDialogs(scene);
    // Built ahead of the interface, which takes the settings panel as an argument.
    Settings* settings = MakeSettingsPanel(MakeDrivingControls(false));
    MakeGarageInterface(*garage, settings);

    // The developer's 4K shot on F12, keypad 1-4 for slow motion.
    scene.CreateObject("TakeScreenshot")->AddComponent<TakeScreenshot>()->saveKey = Key::F12;
}

} // namespace

// Only stores the builder under the name; nothing is created until the scene is loaded, so this
// has to run before the first request for "garage".
void RegisterGarageScene() { SceneManager::Register("garage", BuildGarage); }

} // namespace content
