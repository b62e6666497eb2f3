/*
 * Polls the keys each frame and takes a shot as a sequence that spans frames. Shoot waits for the
 * end of the frame, renders the camera into a texture of its own, puts the camera back as it was,
 * and writes the file one frame later.
 */
#include "game/shell/TakeScreenshot.h"

#include "engine/core/Application.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture.h"

#include <cstdio>

using namespace engine;

namespace {
// SDL's keypad keycodes; the key enum carries SDL codes one to one.
constexpr Key kKeypad1 = Key(0x40000059), kKeypad2 = Key(0x4000005A), kKeypad3 = Key(0x4000005B),
              kKeypad4 = Key(0x4000005C);
} // namespace

std::string TakeScreenshot::FileName(const std::tm& t) {
    char buf[64];
    // tm_mon counts from 0 and tm_year from 1900, so 2 prints as 03 and 100 as 2000. The leading
    // slash joins the name to Folder().
    std::snprintf(buf, sizeof buf, "/screenshot_%02d-%02d-%02d_%02d-%02d-%04d.jpg", t.tm_hour, t.tm_min, t.tm_sec,
                  t.tm_mday, t.tm_mon + 1, t.tm_year + 1900);
    return buf;
}

std::string TakeScreenshot::Folder() {
    return Application::IsMobilePlatform() ? std::string("/mnt/sdcard/Pictures/Roadmere") : Files::PersistentDataPath();
}

void TakeScreenshot::Update() {
    if (Input::GetKeyDown(kKeypad1)) Time::SetTimeScale(1.f);
    if (Input::GetKeyDown(kKeypad2)) Time::SetTimeScale(0.5f);
    if (Input::GetKeyDown(kKeypad3)) Time::SetTimeScale(1.f / 3.f);
    if (Input::GetKeyDown(kKeypad4)) Time::SetTimeScale(0.25f);
    if (saveKey != Key::None && Input::GetKeyDown(saveKey)) SaveScreenshot();
}

// Returns before the picture is written, so lastPath changes only some frames later.
void TakeScreenshot::SaveScreenshot() { StartSequence(Shoot()); }

Sequence TakeScreenshot::Shoot() {
    co_await EndOfFrame();
    Camera* cam = antialiasing ? antialiasing.Get() : Camera::Main();
    if (!cam) {
        Log::Warning("TakeScreenshot: no main camera");
        co_return;
    }
    bool wasAntialiased = cam->antiAliasing;
    auto oldTarget = cam->targetTexture;
    cam->antiAliasing = true;
    auto target = RenderTexture::Create(width, height, 24);
    cam->targetTexture = target;
    cam->Render(); // leaves the screen bound as the draw target again
    std::shared_ptr<Texture> image = target->ToTexture();
    // Restored before the next wait; otherwise the following frame would still be drawn into the
    // texture.
    cam->targetTexture = oldTarget;
    cam->antiAliasing = wasAntialiased;

    // Chosen before the wait, so the name carries the time of the shot and not of the write.
    std::string path = NewPath();
    co_await NextFrame();
    // A failed write leaves lastPath at the previous picture.
    if (Write(image, path)) lastPath = path;
    target->Release();
}

std::string TakeScreenshot::NewPath() {
    std::string folder = Folder();
    Files::MakeDirectories(folder);
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return folder + FileName(local);
}

bool TakeScreenshot::Write(const std::shared_ptr<Texture>& picture, const std::string& path) {
    if (picture && picture->SaveJPG(path)) {
        Log::Info("Screenshot saved: " + path);
        return true;
    }
    Log::Warning("Screenshot could not be written: " + path);
    return false;
}
