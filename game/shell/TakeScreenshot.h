#pragma once
// The developer's screenshot tool: keypad 1-4 slow the game down for a good moment, and
// SaveScreenshot renders the main camera at 4K with antialiasing into a dated JPEG.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "engine/input/Input.h"

#include <ctime>
#include <memory>
#include <string>

namespace engine {
class Camera;
class Texture;
}

class TakeScreenshot : public engine::Component {
public:
    // The camera whose antialiasing is switched on for the shot; the main camera when empty.
    engine::Ref<engine::Camera> antialiasing;
    int width = 3840;
    int height = 2160;
    // A key that takes a shot (none by default; the scenes pick one).
    engine::Key saveKey = engine::Key::None;
    // Where the last shot went (empty until one has been written).
    std::string lastPath;

    void SaveScreenshot();
    void Update() override;

    // "/screenshot_HH-mm-ss_dd-MM-yyyy.jpg" for that local time.
    static std::string FileName(const std::tm& local);
    // The pictures folder on a phone, the persistent data folder elsewhere.
    static std::string Folder();
    // The file for a shot taken now, in Folder() (made when missing).
    static std::string NewPath();
    // Writes the picture as a JPEG and logs where it went; false (logged) when it could not.
    static bool Write(const std::shared_ptr<engine::Texture>& picture, const std::string& path);

private:
    engine::Sequence Shoot();
};
