#pragma once
// A hidden window (offscreen on Mesa when there is no display) for the tests that draw cars,
// a fresh runtime with the real content per test, and picture helpers for contact sheets.
#include "content/cars/CarModelBuilder.h"
#include "content/common/Image.h"
#include "content/common/Raster.h"
#include "content/vinyls/StrokeFont.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Window.h"
#include "engine/render/Light.h"
#include "engine/render/Texture.h"
#include "tests/support/TestWindow.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <string>

namespace picturetest {

class PictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(testsupport::TestWindow(320, 240)) << testsupport::kNoTestWindow;
        engine::RenderSettings::Reset();
        engine::Resources::Reset();
        content::RegisterCarContent();
    }
    void TearDown() override { engine::Resources::Reset(); }
    engine::Runtime rt;
};

inline content::Image ToImage(const engine::Texture& t) {
    content::Image img(t.Width(), t.Height());
    auto px = t.Pixels32();
    for (size_t i = 0; i < px.size(); ++i) img.Pixels()[i] = {px[i].r, px[i].g, px[i].b, px[i].a};
    return img;
}

// Text in our stroke font (capitals, digits, a few signs) onto `img` with its baseline box at
// (x, y), `height` pixels tall.
inline void DrawText(content::Image& img, int x, int y, int height, const std::string& text,
                     content::Rgba8 colour = {235, 235, 240, 255}) {
    int w = int(text.size()) * height * 5 / 6 + height;
    int size = std::max(w, height * 2);
    content::Canvas c(size);
    float unit = float(height) / float(size);
    for (size_t i = 0; i < text.size(); ++i) {
        char ch = char(std::toupper(static_cast<unsigned char>(text[i])));
        if (ch == '_') ch = '-';
        content::V2 centre((0.5f + float(i) * 0.83f) * unit + unit * 0.2f, 0.5f * unit + 1.f / float(size));
        if (!content::Glyph(ch).empty()) c.Draw(content::GlyphShape(ch, centre, unit * 0.8f, unit * 0.07f));
    }
    content::Image glyphs = c.ToImage();
    for (int gy = 0; gy < height + 2 && gy < size; ++gy)
        for (int gx = 0; gx < size; ++gx) {
            content::Rgba8 s = glyphs.At(gx, gy);
            s.r = colour.r, s.g = colour.g, s.b = colour.b;
            content::Image one(1, 1, s);
            img.Blit(one, x + gx, y + gy, true);
        }
}

// A straight line in pixels, clipped.
inline void DrawLine(content::Image& img, float x0, float y0, float x1, float y1, content::Rgba8 c) {
    int steps = int(std::max(std::abs(x1 - x0), std::abs(y1 - y0))) + 1;
    for (int i = 0; i <= steps; ++i) {
        float t = float(i) / float(steps);
        int x = int(std::lround(x0 + (x1 - x0) * t)), y = int(std::lround(y0 + (y1 - y0) * t));
        if (x >= 0 && y >= 0 && x < img.Width() && y < img.Height()) img.At(x, y) = c;
    }
}

// The environment variable's value, or "" when unset.
inline std::string OutputPath(const char* variable) {
    const char* v = std::getenv(variable);
    return v ? v : "";
}

} // namespace picturetest
