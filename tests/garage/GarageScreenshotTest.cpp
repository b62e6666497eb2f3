// SaveScreenshot renders the main camera at twice the screen, at least 1920 x 1080, without
// the screenshot button, into a JPEG in the data folder. Needs an OpenGL context.
#include "engine/core/Files.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "game/garage/GarageMain.h"
#include "tests/support/TempDataFolder.h"
#include "tests/support/TestWindow.h"

#include <gtest/gtest.h>

using namespace engine;

// The doubled size holds only if both sides reach the minimum; otherwise the pair is replaced as a
// whole and the screen's shape is not kept. 800 x 1200 doubles to 1600 x 2400, whose width is
// below 1920, and 1000 x 500 doubles to 2000 x 1000, whose height is below 1080, so both give 1920
// x 1080.
TEST(GarageScreenshot, TwiceTheScreenButNeverBelowFullHD) {
    EXPECT_EQ(GarageMain::ScreenshotSize(960, 540), std::make_pair(1920, 1080));
    EXPECT_EQ(GarageMain::ScreenshotSize(1280, 720), std::make_pair(2560, 1440));
    EXPECT_EQ(GarageMain::ScreenshotSize(800, 1200), std::make_pair(1920, 1080)) << "too narrow";
    EXPECT_EQ(GarageMain::ScreenshotSize(1000, 500), std::make_pair(1920, 1080)) << "too low";
}

TEST(GarageScreenshot, TheFileHasTheSizeOfTheScreensShot) {
    ASSERT_TRUE(testsupport::TestWindow(64, 64)) << testsupport::kNoTestWindow;
    struct Case {
        int w, h, shotW, shotH;
    } cases[] = {{960, 540, 1920, 1080}, {1280, 720, 2560, 1440}};
    for (const Case& c : cases) {
        // Declared before the runtime, so the folder outlives the objects that write into it, and
        // no case sees another's file.
        TempDataFolder data("roadmere-garage-shot");
        Screen::SetSizeForTests(c.w, c.h);
        Runtime rt;
        rt.SetRenderHook([] { Renderer::RenderFrame(); });
        Object* camObject = Object::Create("Main Camera");
        camObject->SetTag("MainCamera");
        auto* cam = camObject->AddComponent<Camera>();
        cam->clearFlags = ClearFlags::SolidColor;
        cam->backgroundColor = Color(0.1f, 0.2f, 0.9f, 1);
        auto* garage = Object::Create("GarageMain")->AddComponent<GarageMain>();
        garage->screenshotObj = Object::Create("screenshotObj");
        rt.Step(1 / 60.f);
        garage->inCarView = true;

        garage->SaveScreenshot();
        // This frame draws the shot and brings the button back; the path is checked only after one
        // more frame.
        rt.Step(1 / 60.f);
        EXPECT_TRUE(garage->screenshotObj->ActiveSelf()) << "the button is back once the shot is drawn";
        EXPECT_EQ(cam->targetTexture, nullptr);
        EXPECT_FALSE(cam->antiAliasing);
        rt.Step(1 / 60.f);
        ASSERT_FALSE(garage->lastScreenshotPath.empty());
        // rfind with start 0 can match only at the beginning, so a result of 0 means the path has
        // this prefix.
        EXPECT_EQ(garage->lastScreenshotPath.rfind(data.Path() + "/screenshot_", 0), 0u);
        auto bytes = Files::ReadAll(garage->lastScreenshotPath);
        ASSERT_TRUE(bytes);
        auto image = Texture::Decode(*bytes);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->Width(), c.shotW) << c.w << "x" << c.h;
        EXPECT_EQ(image->Height(), c.shotH);
        // The background's blue of 0.9 is about 230 of 255; the bound leaves room for JPEG loss.
        EXPECT_GT(image->GetPixel32(c.shotW / 2, c.shotH / 2).b, 200);
    }
    Screen::SetSizeForTests(0, 0);
}
