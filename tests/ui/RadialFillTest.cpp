#include "engine/ui/Image.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {
struct Coverage {
    float area = 0;
    Vec2 centroid{0.f};
};

Coverage Measure(const UIMesh& m) {
    Coverage c;
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        Vec2 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
             d = m.vertices[m.indices[i + 2]].position;
        float area = std::abs((b.x - a.x) * (d.y - a.y) - (d.x - a.x) * (b.y - a.y)) * 0.5f;
        c.area += area;
        c.centroid += area * (a + b + d) / 3.f;
    }
    if (c.area > 0) c.centroid /= c.area;
    return c;
}

Coverage Fill(float amount, bool clockwise, int origin) {
    Image img;
    img.type = Image::Type::Filled;
    img.fillMethod = Image::FillMethod::Radial360;
    img.fillAmount = amount;
    img.fillClockwise = clockwise;
    img.fillOrigin = origin;
    UIMesh mesh;
    img.PopulateMesh(mesh, Rect(-50, -50, 100, 100), 1.f);
    return Measure(mesh);
}
} // namespace

// A gauge's radial fill covers the share of the picture it is told to, on the side its
// origin and direction say.
TEST(UIImage, RadialFillCoversItsShareFromItsOriginInItsDirection) {
    for (float a : {0.f, 0.125f, 0.25f, 0.5f, 0.75f, 1.f})
        for (int origin = 0; origin < 4; ++origin)
            EXPECT_NEAR(Fill(a, true, origin).area, a * 100 * 100, 1e-1f) << a << " from " << origin;
    // From the bottom a clockwise quarter sweeps through the lower-left; counter-clockwise
    // through the lower-right; from the top clockwise through the upper-right.
    Coverage cw = Fill(0.25f, true, int(Image::Origin360::Bottom));
    EXPECT_LT(cw.centroid.x, -10);
    EXPECT_LT(cw.centroid.y, -10);
    Coverage ccw = Fill(0.25f, false, int(Image::Origin360::Bottom));
    EXPECT_GT(ccw.centroid.x, 10);
    EXPECT_LT(ccw.centroid.y, -10);
    Coverage top = Fill(0.25f, true, int(Image::Origin360::Top));
    EXPECT_GT(top.centroid.x, 10);
    EXPECT_GT(top.centroid.y, 10);
    // Three quarters clockwise from the left leave the lower-left quarter empty.
    Coverage most = Fill(0.75f, true, int(Image::Origin360::Left));
    EXPECT_GT(most.centroid.x, 0);
    EXPECT_GT(most.centroid.y, 0);
}
