// The garage's screenshot of the free car view: the main camera alone, twice the screen (at
// least 1920 x 1080), antialiased, as a dated JPEG.
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture.h"
#include "game/garage/GarageMain.h"
#include "game/shell/TakeScreenshot.h"

#include <ctime>

using namespace engine;

engine::Sequence GarageMain::Screenshot() {
    co_await EndOfFrame();
    Camera* cam = antialiasing ? antialiasing.Get() : Camera::Main();
    if (!cam) {
        Log::Warning("SaveScreenshot: no main camera");
        co_return;
    }
    if (screenshotObj) screenshotObj->SetActive(false);
    auto [w, h] = ScreenshotSize(Screen::Width(), Screen::Height());
    bool wasAntialiased = cam->antiAliasing;
    cam->antiAliasing = true;
    auto target = RenderTexture::Create(w, h, 24);
    cam->targetTexture = target;
    cam->Render();
    std::shared_ptr<Texture> picture = target->ToTexture();
    cam->targetTexture = nullptr;
    cam->antiAliasing = wasAntialiased;
    if (screenshotObj) screenshotObj->SetActive(true);

    std::string folder = TakeScreenshot::Folder();
    Files::MakeDirectories(folder);
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::string path = folder + TakeScreenshot::FileName(local);
    co_await NextFrame();
    if (picture && picture->SaveJPG(path)) {
        lastScreenshotPath = path;
        Log::Info("Screenshot saved: " + path);
    } else {
        Log::Warning("Screenshot could not be written: " + path);
    }
    target->Release();
}
