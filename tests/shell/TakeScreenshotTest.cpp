/*
 * Checks the screenshot tool in three ways: the file name it builds from a calendar time, the time
 * scale its keypad keys set, and a whole capture read back from disk. The first needs no engine,
 * the second steps a Runtime with injected keys, and the third adds a hidden window and a render
 * hook. A capture spans two steps: the one after SaveScreenshot draws the picture, and the next
 * fills lastPath, which leads to the JPEG that is decoded and compared with the requested size and
 * the camera's colour.
 */
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/core/Files.h"
#include "game/shell/TakeScreenshot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>

using namespace engine;

TEST(TakeScreenshot, NamesTheFileByLocalTimeWithLeadingZeros) {
    std::tm t{};
    // tm_mon counts from 0 and tm_year from 1900, so month 0 must print as 01 and year 126 as
    // 2026.
    t.tm_hour = 7, t.tm_min = 5, t.tm_sec = 9, t.tm_mday = 3, t.tm_mon = 0, t.tm_year = 2026 - 1900;
    EXPECT_EQ(TakeScreenshot::FileName(t), "/screenshot_07-05-09_03-01-2026.jpg");
    t.tm_hour = 23, t.tm_min = 59, t.tm_sec = 58, t.tm_mday = 31, t.tm_mon = 11;
    EXPECT_EQ(TakeScreenshot::FileName(t), "/screenshot_23-59-58_31-12-2026.jpg");
}

TEST(TakeScreenshot, KeypadKeysSetTheTimeScale) {
    Input::Reset();
    Runtime rt;
    rt.SetFrameStartHook([] { Input::BeginFrame(1 / 60.f); });
    Object::Create("tool")->AddComponent<TakeScreenshot>();
    // SDL's keypad 1..4 codes, then the scale each one sets.
    struct Case {
        int key;
        float scale;
    } cases[] = {{0x4000005C, 0.25f}, {0x4000005B, 1.f / 3.f}, {0x4000005A, 0.5f}, {0x40000059, 1.f}};
    for (const Case& c : cases) {
        Input::InjectKey(Key(c.key), true);
        rt.Step(1 / 60.f);
        Input::InjectKey(Key(c.key), false);
        // The release gets a step of its own, so the next key goes down with none held; the scale
        // is read after it and must therefore outlast the key.
        rt.Step(1 / 60.f);
        EXPECT_FLOAT_EQ(Time::TimeScale(), c.scale) << std::hex << c.key;
    }
    // The time scale is shared by the whole process, so it goes back to 1 for the tests that
    // follow.
    Time::SetTimeScale(1);
    Input::Reset();
}

TEST(TakeScreenshot, RendersTheMainCameraIntoAJpegAfterOneMoreFrame) {
    // The last argument 0 keeps a driver already chosen in the environment; SDL reads the variable
    // when video starts, so it is set before the window is created.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    auto window = Window::Create({.width = 64, .height = 64, .hidden = true, .vsync = false});
    ASSERT_TRUE(window) << "no OpenGL context on this machine";
    // The process id keeps test runs at the same time out of each other's folder.
    std::string dir = (std::filesystem::temp_directory_path() / ("roadmere-shot-" + std::to_string(::getpid()))).string();
    std::filesystem::remove_all(dir);
    setenv("ROADMERE_DATA", dir.c_str(), 1);
    {
        // The inner scope ends the Runtime before the folder is removed.
        Runtime rt;
        rt.SetRenderHook([] { Renderer::RenderFrame(); });
        Object* camObject = Object::Create("Main Camera");
        camObject->SetTag("MainCamera");
        auto* cam = camObject->AddComponent<Camera>();
        cam->clearFlags = ClearFlags::SolidColor;
        // Nothing else is in the scene, so the middle pixel shows this colour: about 230 red and
        // 26 green of 255, which leaves the bounds 200 and 60 room for JPEG loss.
        cam->backgroundColor = Color(0.9f, 0.1f, 0.1f, 1);
        auto* tool = Object::Create("tool")->AddComponent<TakeScreenshot>();
        tool->width = 320; // the real 3840 x 2160 is slow on a software renderer
        tool->height = 180;
        rt.Step(1 / 60.f);

        tool->SaveScreenshot();
        rt.Step(1 / 60.f); // drawn at the end of this frame
        EXPECT_TRUE(tool->lastPath.empty()) << "written one frame later";
        EXPECT_FALSE(cam->antiAliasing) << "switched on for the shot only";
        EXPECT_EQ(cam->targetTexture, nullptr) << "the camera draws to the screen again";
        rt.Step(1 / 60.f);
        ASSERT_FALSE(tool->lastPath.empty());
        // The inner replace puts a backslash before the special characters in the folder's path,
        // so a dot there matches only a dot.
        EXPECT_TRUE(std::regex_match(tool->lastPath, std::regex(std::regex_replace(dir, std::regex(R"([.\\/+*?()])"), R"(\$&)") +
                                                                   R"(/screenshot_\d\d-\d\d-\d\d_\d\d-\d\d-\d{4}\.jpg)")))
            << tool->lastPath;
        auto bytes = Files::ReadAll(tool->lastPath);
        ASSERT_TRUE(bytes);
        auto image = Texture::Decode(*bytes);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->Width(), 320);
        EXPECT_EQ(image->Height(), 180);
        Color32 mid = image->GetPixel32(160, 90);
        EXPECT_GT(mid.r, 200);
        EXPECT_LT(mid.g, 60);
    }
    std::filesystem::remove_all(dir);
}
