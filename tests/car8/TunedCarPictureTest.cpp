// Draws a tuned, painted car with vinyls, loaded with the stored fixture record, from four
// sides into one picture for a look. Runs only when ROADMERE_CAR_PICTURE names the PNG to write
// (ROADMERE_CAR_PICTURE_ID picks the car, silvia by default).
#include "StoredCarScene.h"

#include "content/scenes/CarStage.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Light.h"
#include "engine/render/Texture.h"
#include "game/car/Car.h"
#include "game/car/components/CarDecals.h"
#include "tests/support/TestWindow.h"

#include <cstdlib>

using namespace engine;

namespace {

class TunedCarPicture : public StoredCarScene {
protected:
    void SetUp() override {
        if (!std::getenv("ROADMERE_CAR_PICTURE")) GTEST_SKIP() << "set ROADMERE_CAR_PICTURE=<file.png> to draw it";
        ASSERT_TRUE(testsupport::TestWindow(320, 240)) << testsupport::kNoTestWindow;
        RenderSettings::Reset();
        StoredCarScene::SetUp();
        // the garage stage: lit floor, sun, reflections
        SceneManager::Register("garage", [](Scene& s) {
            content::MakeCarStage(s, "Cubemaps/garage", Color(0.22f, 0.23f, 0.25f, 1));
        });
        SceneManager::LoadScene("garage");
        loader = Object::Create("CarLoader")->AddComponent<LoadCar>();
    }
};

} // namespace

TEST_F(TunedCarPicture, FourSidesOfTheFixtureCar) {
    const char* env = std::getenv("ROADMERE_CAR_PICTURE_ID");
    const std::string id = env ? env : "silvia";
    Store(id, Fixture());
    loader->Load(id, false);
    ASSERT_TRUE(loader->car);
    for (int i = 0; i < 5; ++i) rt.Step(1.f / 60.f);

    Camera* cam = Camera::Main();
    ASSERT_TRUE(cam);
    const int w = 800, h = 480;
    cam->targetTexture = RenderTexture::Create(w, h, 24);
    // two by two: left flank, right flank; front three-quarter with the hood, rear
    // three-quarter from above
    const Vec3 eyes[] = {{3.6f, 3.6f, -4.6f}, {4.2f, 2.4f, 4.6f}, {-5.6f, 1.3f, 0.2f}, {5.6f, 1.3f, 0.2f}};
    auto sheet = Texture::Create(w * 2, h * 2);
    for (int v = 0; v < 4; ++v) {
        cam->GetObject()->SetPosition(eyes[v]);
        cam->GetObject()->LookAt({0, 0.6f, 0});
        rt.Step(1.f / 60.f); // the light flares follow the camera in their update
        cam->Render();
        auto shot = cam->targetTexture->ToTexture();
        ASSERT_TRUE(shot);
        std::vector<Color32> px;
        ASSERT_TRUE(shot->GetPixels32(0, 0, w, h, px));
        sheet->SetPixels32((v % 2) * w, (v / 2) * h, w, h, px);
    }
    ASSERT_TRUE(sheet->SavePNG(std::getenv("ROADMERE_CAR_PICTURE")));
    if (const char* atlas = std::getenv("ROADMERE_CAR_ATLAS")) {
        ASSERT_TRUE(loader->car->decals->decalsMainTexture);
        EXPECT_TRUE(loader->car->decals->decalsMainTexture->SavePNG(atlas));
        for (auto& d : loader->car->decals->decalsList)
            d->decalImage->SavePNG(std::string(atlas) + "." + d->imageName + ".png");
    }
}
