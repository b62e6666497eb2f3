// Car pictures drawn by the renderer, and the contact sheets made from them. Set
// ROADMERE_CAR_SHEET=<file.png> for all 25 cars (three-quarter, side with the reference box and
// axle marks, front and rear), ROADMERE_KIT_SHEET=<file.png> for one car's body-kit variants.
#include "PictureFixture.h"

#include "content/cars/BodySurface.h"
#include "content/cars/CarModelData.h"
#include "content/carimages/CarPictures.h"
#include "content/cubemaps/Environments.h"
#include "engine/render/CubeMap.h"
#include "engine/render/Light.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace {
using content::Image;
using content::Rgba8;
using picturetest::PictureTest;

// Counts of solid and half-clear pixels and the box around both, with inclusive edges. The box
// starts inside out, so the first drawn pixel sets all four edges; a fully clear picture leaves
// maxX and maxY at -1.
struct Coverage {
    int opaque = 0, partial = 0;
    int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
};
Coverage Measure(const engine::Texture& t) {
    Coverage c;
    for (int y = 0; y < t.Height(); ++y)
        for (int x = 0; x < t.Width(); ++x) {
            // Alpha 0 is background, 255 is solid, and anything between is an edge or see-through
            // part. Both drawn kinds widen the box.
            auto a = t.GetPixel32(x, y).a;
            if (a == 0) continue;
            (a == 255 ? c.opaque : c.partial)++;
            c.minX = std::min(c.minX, x), c.maxX = std::max(c.maxX, x);
            c.minY = std::min(c.minY, y), c.maxY = std::max(c.maxY, y);
        }
    return c;
}

TEST_F(PictureTest, CarImagesAreFramedTransparentAndKept) {
    for (const char* id : {"cooper_s", "mustang_gt", "mx_5"}) {
        auto t = engine::Resources::Load<engine::Texture>(std::string("CarsImages/") + id);
        ASSERT_TRUE(t) << id;
        EXPECT_EQ(t->Width(), 512);
        EXPECT_EQ(t->Height(), 256);
        Coverage c = Measure(*t);
        // 512 × 256 is 131,072 pixels, so more than 26,214 must be solid and fewer than 104,857
        // drawn at all.
        int total = t->Width() * t->Height();
        // The car fills a good share of the picture and the background stays clear.
        EXPECT_GT(c.opaque, total / 5) << id;
        EXPECT_LT(c.opaque + c.partial, total * 4 / 5) << id;
        EXPECT_GT(c.partial, 200) << id << ": edges should be anti-aliased";
        // Framed to the car: nothing cut off at the borders, and it spans most of one axis.
        EXPECT_GT(c.minX, 0) << id;
        EXPECT_LT(c.maxX, t->Width() - 1) << id;
        EXPECT_GT(c.minY, 0) << id;
        EXPECT_LT(c.maxY, t->Height() - 1) << id;
        // One axis is enough, because the car's shape decides which side of the picture it meets
        // first. Across the width, 0.8 means about 410 of the 512 pixels.
        float spanX = float(c.maxX - c.minX) / float(t->Width()), spanY = float(c.maxY - c.minY) / float(t->Height());
        EXPECT_GT(std::max(spanX, spanY), 0.8f) << id;
        // The body is painted in the model's colour somewhere in the middle rows.
        engine::Color paint = content::FindCarModel(id)->defaultColor;
        int painted = 0;
        for (int y = c.minY; y <= c.maxY; ++y)
            for (int x = c.minX; x <= c.maxX; ++x) {
                engine::Color p = t->GetPixel(x, y);
                // Edge pixels are skipped, since their colour is not the body's alone.
                if (p.a < 1.f) continue;
                // Hue direction of the paint (its channels minus their mean) shows in the pixel.
                float pm = (paint.r + paint.g + paint.b) / 3.f, qm = (p.r + p.g + p.b) / 3.f;
                // Grey pixels give zero at any brightness, so tyres and neutral highlights don't
                // count. With pure red paint (1, 0, 0), a dull red pixel (0.5, 0.3, 0.3) gives
                // about 0.13, far over the limit.
                float dot = (paint.r - pm) * (p.r - qm) + (paint.g - pm) * (p.g - qm) + (paint.b - pm) * (p.b - qm);
                if (dot > 0.004f) ++painted;
            }
        // White, grey or black paint has almost no hue to find, so the count means nothing for it
        // and is not checked.
        if (std::max({paint.r, paint.g, paint.b}) - std::min({paint.r, paint.g, paint.b}) > 0.3f) {
            EXPECT_GT(painted, c.opaque / 6) << id << ": the paint colour hardly shows";
        }
    }
    // Made once and kept, even past "unload unused".
    auto first = engine::Resources::Load<engine::Texture>("CarsImages/mx_5");
    engine::Resources::UnloadUnused();
    // The handles are compared, not the pixels: a picture drawn again would look the same but be
    // another object.
    EXPECT_EQ(engine::Resources::Load<engine::Texture>("CarsImages/mx_5"), first);
    EXPECT_EQ(engine::Resources::Load("CarsImages/not_a_car"), nullptr);
}

TEST_F(PictureTest, PicturesLeaveTheSceneAsItWas) {
    engine::Object* sunObj = engine::Object::Create("sun");
    auto* sun = sunObj->AddComponent<engine::Light>();
    engine::RenderSettings::ambientLight = engine::Color(0.1f, 0.2f, 0.3f, 1);
    // Counted after the sun is made but before the model is loaded, so neither the load nor the
    // drawing may leave a new root behind.
    size_t roots = engine::SceneManager::ActiveScene()->Roots().size();
    auto model = engine::Resources::Load<engine::ObjectTemplate>("Cars/civic");
    ASSERT_TRUE(content::RenderCarPicture(model->Root()));
    // The scene's own sun must again be the one in charge and still be switched on, whatever
    // lights the picture used meanwhile.
    EXPECT_EQ(engine::Light::Sun(), sun);
    EXPECT_TRUE(sun->Enabled());
    EXPECT_FLOAT_EQ(engine::RenderSettings::ambientLight.g, 0.2f);
    EXPECT_EQ(engine::SceneManager::ActiveScene()->Roots().size(), roots);
}

// A car's side view as a mask, scaled so its length is `length` pixels, standing on the bottom
// row with its nose at column 0.
struct SideMask {
    // Pixels are stored row by row, so (x, y) sits at y * width + x.
    int width = 0, height = 0;
    std::vector<uint8_t> on;
    // Anything past the right or top edge reads as empty, which lets masks of different heights be
    // compared. Negative positions are not checked.
    bool At(int x, int y) const { return x < width && y < height && on[size_t(y * width + x)]; }
};
SideMask MaskOf(const engine::Texture& t, int length) {
    Coverage c = Measure(t);
    SideMask m;
    // Source pixels per mask pixel, taken from the length and used for the height too, so
    // proportions survive. A car 600 by 200 pixels at length 400 gives 1.5 and a mask 133 high.
    // The picture must show something, as the box is the only source of the scale.
    float scale = float(c.maxX - c.minX + 1) / float(length);
    m.width = length;
    m.height = int(float(c.maxY - c.minY + 1) / scale);
    m.on.assign(size_t(m.width * m.height), 0);
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x) {
            // The half pixel samples the middle of each mask cell: at scale 1.5, cells 0 and 1
            // read source columns 0 and 2.
            int sx = c.minX + int((float(x) + 0.5f) * scale), sy = c.minY + int((float(y) + 0.5f) * scale);
            // The limit to maxX and maxY guards against float rounding past the box. A pixel
            // counts as car from about half cover on.
            m.on[size_t(y * m.width + x)] = t.GetPixel32(std::min(sx, c.maxX), std::min(sy, c.maxY)).a > 127;
        }
    return m;
}
// Share of the two masks' union where only one of them is set.
float Difference(const SideMask& a, const SideMask& b) {
    // Here both counts the union, the pixels set in either mask, and one counts those set in
    // exactly one. With 95 shared pixels and 20 unshared the result is 20 / 115, about 0.17. Two
    // empty masks give 0 instead of dividing by zero.
    int both = 0, one = 0;
    // The taller mask sets the range, so a higher roof counts as a difference. The width comes
    // from the first mask alone, so both must be made with the same length.
    for (int y = 0; y < std::max(a.height, b.height); ++y)
        for (int x = 0; x < a.width; ++x) {
            bool p = a.At(x, y), q = b.At(x, y);
            both += p || q;
            one += p != q;
        }
    return both ? float(one) / float(both) : 0.f;
}

TEST_F(PictureTest, NoTwoCarsShareASideProfile) {
    const auto& models = content::CarModels();
    // Kept in the order of the models, so that an index into one names the entry in the other.
    std::vector<SideMask> masks;
    for (const auto& m : models) {
        auto model = engine::Resources::Load<engine::ObjectTemplate>("Cars/" + m.id);
        ASSERT_TRUE(model) << m.id;
        content::CarShot side;
        // Seen level from the side through a very narrow lens, the car is almost free of
        // perspective, so the outline compares like a drawing.
        side.width = 640, side.height = 240, side.yaw = 270.f, side.pitch = 0.f, side.fieldOfView = 8.f;
        // Hard edges suit the mask, which knows only on and off.
        side.antiAliasing = false;
        auto pic = content::RenderCarPicture(model->Root(), side);
        ASSERT_TRUE(pic) << m.id;
        masks.push_back(MaskOf(*pic, 400));
    }
    float least = 1.f;
    std::string closest;
    // Each pair is compared once: 25 cars make 300 pairs.
    for (size_t a = 0; a < masks.size(); ++a)
        for (size_t b = a + 1; b < masks.size(); ++b) {
            float d = Difference(masks[a], masks[b]);
            // All masks have the same length, so a car that is merely bigger doesn't pass as
            // different; its outline must differ by 8% of the union.
            EXPECT_GE(d, 0.08f) << models[a].id << " and " << models[b].id << " share a side profile";
            if (d < least) least = d, closest = models[a].id + " / " + models[b].id;
        }
    // Printed on success too, to show how much room is left above the limit.
    std::printf("closest side profiles: %s, %.3f\n", closest.c_str(), least);
}

// --- contact sheets ---

// Marks the model's reference length × height box and its axles on a side view.
void MarkReference(Image& img, int ox, int oy, const engine::Mat4& vp, const content::CarModelData& m, int w, int h) {
    content::BodySurface s(m);
    // Takes a point from model space to image pixels: the division by w applies the perspective,
    // then -1 to 1 becomes 0 to the size. The middle of the view, 0, lands at 160 in a cell 320
    // wide. Y is not flipped, because image rows count upwards.
    auto project = [&](engine::Vec3 p) {
        engine::Vec4 c = vp * engine::Vec4(p, 1.f);
        return engine::Vec2((c.x / c.w * 0.5f + 0.5f) * float(w) + float(ox), (c.y / c.w * 0.5f + 0.5f) * float(h) + float(oy));
    };
    Rgba8 box{90, 220, 255, 255}, axle{255, 210, 60, 255};
    float x = m.width * 0.5f + 0.2f; // the near side, in front of the body
    engine::Vec2 a = project({x, 0, s.NoseZ()}), b = project({x, 0, s.TailZ()});
    engine::Vec2 c = project({x, m.height, s.TailZ()}), d = project({x, m.height, s.NoseZ()});
    picturetest::DrawLine(img, a.x, a.y, b.x, b.y, box);
    picturetest::DrawLine(img, b.x, b.y, c.x, c.y, box);
    picturetest::DrawLine(img, c.x, c.y, d.x, d.y, box);
    picturetest::DrawLine(img, d.x, d.y, a.x, a.y, box);
    // The axles lie half a wheelbase before and behind the model's origin; a cross 12 pixels wide
    // marks each wheel centre, one wheel radius above the ground.
    for (float z : {m.wheelbase * 0.5f, -m.wheelbase * 0.5f}) {
        engine::Vec2 p = project({x, m.wheelRadius, z});
        picturetest::DrawLine(img, p.x - 6, p.y, p.x + 6, p.y, axle);
        picturetest::DrawLine(img, p.x, p.y - 6, p.x, p.y + 6, axle);
    }
}

Image Backdrop(int w, int h) {
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // A grey that brightens upwards from 58 to 87. Even with the 8 added for blue it stays
            // well inside a byte.
            auto v = uint8_t(58 + 30 * y / h);
            img.At(x, y) = {v, uint8_t(v + 2), uint8_t(v + 8), 255};
        }
    return img;
}

// Every car covers a good part of its picture; ROADMERE_CAR_SHEET=<file.png> keeps the sheet.
TEST_F(PictureTest, ContactSheetOfEveryCar) {
    std::string out = picturetest::OutputPath("ROADMERE_CAR_SHEET");
    // Each car as a block of four views: three-quarter and side above, front and rear below.
    // ROADMERE_CAR_SHEET_ONLY=id,id draws just those cars, larger, for a closer look.
    std::string only = picturetest::OutputPath("ROADMERE_CAR_SHEET_ONLY");
    std::vector<content::CarModelData> models;
    // Commas around both the list and the id make only whole names match, so part of a name picks
    // nothing.
    for (const auto& m : content::CarModels())
        if (only.empty() || ("," + only + ",").find("," + m.id + ",") != std::string::npos) models.push_back(m);
    ASSERT_FALSE(models.empty()) << only;
    const int cw = only.empty() ? 320 : 640, ch = cw / 2, label = 22, cols = only.empty() ? 5 : 2;
    // Rounded up, so a last row that is not full still gets its space: 25 cars in 5 columns need 5
    // rows, 7 cars in 2 columns need 4.
    int rows = int(models.size() + cols - 1) / cols;
    // For the full sheet a block is 648 by 350 pixels, which makes the sheet 3240 by 1750.
    int blockW = 2 * cw + 8, blockH = 2 * ch + label + 8;
    Image sheet(cols * blockW, rows * blockH, {30, 30, 34, 255});
    for (size_t i = 0; i < models.size(); ++i) {
        const auto& m = models[i];
        auto model = engine::Resources::Load<engine::ObjectTemplate>("Cars/" + m.id);
        ASSERT_TRUE(model) << m.id;
        int col = int(i) % cols, row = int(i) / cols;
        // Image rows count from the bottom, so the first row of cars starts highest, at 1750 - 350
        // = 1400 on the full sheet.
        int x = col * blockW, y = sheet.Height() - (row + 1) * blockH;
        content::CarShot threeQuarter;
        threeQuarter.width = cw, threeQuarter.height = ch;
        // Copied after the size is set, so all four views fit the same cell.
        content::CarShot side = threeQuarter, front = threeQuarter, rear = threeQuarter;
        side.yaw = 270.f, side.pitch = 0.f, side.fieldOfView = 8.f, side.margin = 0.85f;
        front.yaw = 180.f, front.pitch = 6.f, front.fieldOfView = 18.f;
        rear.yaw = 0.f, rear.pitch = 8.f, rear.fieldOfView = 18.f;
        engine::Mat4 vp;
        auto a = content::RenderCarPicture(model->Root(), threeQuarter);
        // This call also hands back its view matrix, which the reference marks need later.
        auto b = content::RenderCarPicture(model->Root(), side, &vp);
        auto c = content::RenderCarPicture(model->Root(), front);
        auto d = content::RenderCarPicture(model->Root(), rear);
        ASSERT_TRUE(a && b && c && d) << m.id;
        EXPECT_GT(Measure(*a).opaque, cw * ch / 6) << m.id;
        // Car pictures have a clear background, so each is laid over a backdrop before it goes
        // onto the sheet.
        auto cell = [&](const engine::Texture& t) {
            Image img = Backdrop(cw, ch);
            img.Blit(picturetest::ToImage(t), 0, 0, true);
            return img;
        };
        // Held in a variable because the marks have to be drawn on it before it is copied to the
        // sheet.
        Image sideCell = cell(*b);
        MarkReference(sideCell, 0, 0, vp, m, cw, ch);
        sheet.Blit(cell(*a), x, y + ch + label);
        sheet.Blit(sideCell, x + cw, y + ch + label);
        sheet.Blit(cell(*c), x, y);
        sheet.Blit(cell(*d), x + cw, y);
        picturetest::DrawText(sheet, x + 6, y + ch + 2, 16, std::to_string(i) + " " + m.id);
    }
    // The pictures are drawn and checked in any case; the variable decides only whether the sheet
    // is written.
    if (!out.empty()) {
        ASSERT_TRUE(sheet.WritePng(out)) << out;
    }
}

// Every body-kit variant looks different; ROADMERE_KIT_SHEET=<file.png> keeps the sheet.
TEST_F(PictureTest, ContactSheetOfBodyKitVariants) {
    std::string out = picturetest::OutputPath("ROADMERE_KIT_SHEET");
    // ROADMERE_KIT_CAR picks another car; an id that isn't in the models stops the test at the
    // check below.
    const char* id = std::getenv("ROADMERE_KIT_CAR") ? std::getenv("ROADMERE_KIT_CAR") : "silvia";
    const content::CarModelData* m = content::FindCarModel(id);
    ASSERT_TRUE(m);
    auto model = engine::Resources::Load<engine::ObjectTemplate>(std::string("Cars/") + id);
    ASSERT_TRUE(model) << id;
    // The member pointer pick says which kit field a row varies, so one loop serves all five kinds
    // of part. The angles turn the camera to where that part shows.
    struct Row { const char* name; int count; int content::KitChoice::*pick; float yaw, pitch; };
    const Row rows[] = {
        {"front bumper", m->frontBumpers, &content::KitChoice::frontBumper, 200.f, 8.f},
        {"rear bumper", content::RearBumperCount(*m), &content::KitChoice::rearBumper, 20.f, 8.f},
        {"skirt", m->skirts, &content::KitChoice::skirt, 250.f, 4.f},
        {"hood", m->hoods, &content::KitChoice::hood, 190.f, 30.f},
        {"wing", m->wings, &content::KitChoice::wing, 40.f, 14.f},
    };
    const int cw = 320, ch = 200, label = 20;
    int cols = 0;
    // The kind with the most variants sets the sheet's width; shorter rows leave plain background
    // at their end.
    for (const Row& r : rows) cols = std::max(cols, r.count);
    Image sheet(cols * cw, int(std::size(rows)) * (ch + label), {30, 30, 34, 255});
    for (size_t r = 0; r < std::size(rows); ++r) {
        const Row& row = rows[r];
        int y = sheet.Height() - int(r + 1) * (ch + label);
        // Started afresh for each row, so variants are compared only with others of the same kind.
        std::vector<uint32_t> sums;
        for (int v = 0; v < row.count; ++v) {
            content::CarShot shot;
            shot.width = cw, shot.height = ch, shot.yaw = row.yaw, shot.pitch = row.pitch, shot.fieldOfView = 22.f;
            // Sets the one field this row is about. The shot is new for each variant, so the other
            // parts keep their defaults and only this one can change the picture.
            shot.kit.*row.pick = v;
            auto pic = content::RenderCarPicture(model->Root(), shot);
            ASSERT_TRUE(pic);
            Image cell(cw, ch, {200, 60, 200, 255}); // contrasting, so cracks in the panels show
            cell.Blit(picturetest::ToImage(*pic), 0, 0, true);
            sheet.Blit(cell, v * cw, y);
            picturetest::DrawText(sheet, v * cw + 6, y + ch + 2, 14, std::string(row.name) + " " + std::to_string(v));
            uint32_t sum = 0;
            // A running hash in pixel order, from red, green and alpha; unsigned overflow simply
            // wraps. Equal pictures always give equal sums, so a variant that changes nothing is
            // caught.
            for (auto& p : pic->Pixels32()) sum = sum * 31u + p.r + p.g * 7u + p.a;
            sums.push_back(sum);
        }
        // Every variant looks different from every other one of its kind.
        for (size_t a = 0; a < sums.size(); ++a)
            for (size_t b = a + 1; b < sums.size(); ++b) EXPECT_NE(sums[a], sums[b]) << row.name << " " << a << " " << b;
    }
    if (!out.empty()) {
        ASSERT_TRUE(sheet.WritePng(out)) << out;
    }
}

} // namespace
