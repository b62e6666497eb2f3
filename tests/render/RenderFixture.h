#pragma once
// A hidden 256 x 256 window (offscreen on Mesa when there is no display) shared by the render
// tests, plus a fresh runtime and small scene helpers per test.
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace rendertest {

inline engine::Window* TestWindow() {
    static engine::Window* window = [] {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        return engine::Window::Create({.width = 256, .height = 256, .hidden = true, .vsync = false}).release();
    }();
    return window;
}

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(TestWindow()) << "no OpenGL context on this machine";
        engine::RenderSettings::Reset();
    }

    // A camera at `pos` looking along +z unless turned, clearing to `clear`, into a new target.
    engine::Camera* MakeCamera(int size = 64, engine::Color clear = engine::Color::Black(),
                               engine::Vec3 pos = engine::Vec3(0, 0, -2)) {
        engine::Object* o = engine::Object::Create("camera");
        o->SetPosition(pos);
        auto* cam = o->AddComponent<engine::Camera>();
        cam->clearFlags = engine::ClearFlags::SolidColor;
        cam->backgroundColor = clear;
        cam->fieldOfView = 90.f;
        cam->nearClipPlane = 0.1f;
        cam->farClipPlane = 100.f;
        cam->targetTexture = engine::RenderTexture::Create(size, size, 24);
        return cam;
    }

    // A quad facing the camera that fills a 90-degree view exactly from two units away.
    engine::MeshRenderer* MakeQuad(std::shared_ptr<engine::Material> m, engine::Vec3 pos = engine::Vec3(0),
                                   float size = 4.f) {
        engine::Object* o = engine::Object::Create("quad");
        o->SetPosition(pos);
        auto* r = o->AddComponent<engine::MeshRenderer>();
        r->mesh = engine::Mesh::CreateQuad(size, size);
        r->SetSharedMaterial(std::move(m));
        return r;
    }

    engine::Color Pixel(engine::Camera& cam, int x, int y) {
        auto t = cam.targetTexture->ToTexture();
        return t ? t->GetPixel(x, y) : engine::Color::Clear();
    }

    engine::Runtime rt;
};

inline ::testing::AssertionResult Near(const engine::Color& a, const engine::Color& b, float tol = 0.02f) {
    if (std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.r << ", " << a.g << ", " << a.b << ") vs (" << b.r << ", "
                                         << b.g << ", " << b.b << ")";
}

} // namespace rendertest
