// The garage's screenshot of the free car view: the main camera alone, twice the screen (at
// least 1920 x 1080), antialiased, as a dated JPEG.
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture.h"
#include "game/garage/GarageMain.h"
#include "game/shell/TakeScreenshot.h"


using namespace engine;

// Renders the camera once more into a texture, after the current frame has ended. An assigned
// camera is preferred over the main one.
engine::Sequence GarageMain::Screenshot() {
    co_await EndOfFrame();
    Camera* cam = antialiasing ? antialiasing.Get() : Camera::Main();
    if (!cam) {
        Log::Warning("SaveScreenshot: no main camera");
        co_return;
    }
    // There is no wait between hiding this object and showing it again, so it is missing from the
    // picture only.
    if (screenshotObj) screenshotObj->SetActive(false);
    auto [w, h] = ScreenshotSize(Screen::Width(), Screen::Height());
    bool wasAntialiased = cam->antiAliasing;
    cam->antiAliasing = true;
    auto target = RenderTexture::Create(w, h, 24);
    cam->targetTexture = target;
    cam->Render();
    std::shared_ptr<Texture> picture = target->ToTexture();
    // The camera must draw to the screen again before the next frame.
    cam->targetTexture = nullptr;
    cam->antiAliasing = wasAntialiased;
    if (screenshotObj) screenshotObj->SetActive(true);

    std::string path = TakeScreenshot::NewPath();
    co_await NextFrame();
    // The path is remembered only after a successful write, so a failure keeps the previous one.
    if (TakeScreenshot::Write(picture, path)) lastScreenshotPath = path;
    target->Release();
}
