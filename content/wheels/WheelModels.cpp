/*
 * Builds wheel rims, tyres and brakes as meshes and serves them as object templates by path. A
 * wheel number becomes a RimDesign, from which BuildRim makes the geometry and RimScaleOf the
 * brake settings; MakeRimTemplate puts both on one object. Tyres are built separately by inch
 * size, with the brake disc and caliper scaled to the same bead radius. The axle is the x axis and
 * the outboard side faces -x, which the signs of the offsets here depend on.
 */
#include "content/wheels/WheelModels.h"

#include "game/car/components/WheelScale.h"

#include "content/common/ObjectHelpers.h"
#include "content/common/Rng.h"
#include "engine/core/Resources.h"

#include <charconv>
#include <cmath>
#include <string>

namespace content {
using engine::Mat4;
using engine::Vec2;
using engine::Vec3;

// Splits the number into family and row, then derives the shape from the row. Wheel 15 is set 2,
// row 1, and wheel 62 is set 8, row 6. Fields a case does not assign keep the defaults of
// RimDesign.
RimDesign RimDesignOf(int w) {
    RimDesign d;
    d.set = w / kWheelsPerSet;
    d.row = w % kWheelsPerSet;
    int r = d.row;
    switch (d.set) {
    case 0: d.spokes = 5 + (r % 2); d.taper = 0.3f + 0.1f * float(r); d.spokeWidth = 0.05f - 0.003f * float(r); d.concavity = 0.005f * float(r); break;
    case 1: d.spokes = 5 + r % 3; d.twistDeg = 8.f + 3.f * float(r); d.spokeWidth = 0.022f; d.lip = 0.02f + 0.005f * float(r); break;
    // Whole-number division spreads four extra spokes over the seven rows: 8, 8, 9, 10, 10, 11,
    // 12.
    case 2: d.disc = true; d.spokes = 8 + (r * 4) / 6; d.lip = 0.015f + 0.006f * float(r); break;
    case 3: d.spokes = 10 + (r * 10) / 6; d.twistDeg = 20.f + 5.f * float(r); d.spokeWidth = 0.012f; break;
    // Concavity is negative for rows 0 to 2, which RimScaleOf has to allow for.
    case 4: d.disc = true; d.spokes = 4 + (r * 4) / 6; d.concavity = -0.01f + 0.004f * float(r); d.spokeWidth = 0.03f + 0.004f * float(r); break;
    case 5: d.spokes = 6 + r % 4; d.lip = 0.04f + (0.05f * float(r)) / 6.f; d.spokeWidth = 0.03f; d.concavity = 0.02f; break;
    case 6: d.spokes = 5 + r; d.twistDeg = 15.f + 4.f * float(r); d.concavity = 0.01f + 0.004f * float(r); d.spokeWidth = 0.028f; break;
    case 7: d.spokes = 8 + (r * 4) / 6; d.spokeWidth = 0.012f + 0.001f * float(r); d.concavity = 0.012f * float(r % 3); d.twistDeg = float(r % 2) * 6.f; break;
    default: d.spokes = 6 + (r * 4) / 6; d.spokeWidth = 0.035f; d.concavity = 0.03f + 0.002f * float(r); d.taper = 0.6f; break;
    }
    return d;
}

float InchFactor(int inches) {
    static const float f[] = {0.937f, 1.f, 1.06f, 1.12f, 1.173f, 1.222f};
    // The range test comes first, so the table is not read outside its six entries. Factors are
    // relative to 17 inches: 18 gives 1.06, and 25 falls back to 1.
    return inches >= 16 && inches <= 21 ? f[inches - 16] : 1.f;
}

RimScaleSettings RimScaleOf(const RimDesign& d) {
    RimScaleSettings s;
    // Negative is outboard. A concavity of 0.02 gives -0.065; a negative one counts as zero, so
    // the offset is at least 0.045 in size.
    s.brakesXOffset = -(std::max(d.concavity, 0.f) + 0.03f + 0.015f);
    s.brakesSize = d.disc ? 0.85f : 0.95f;
    return s;
}

void BuildRim(const RimDesign& d, MeshBuilder& face, MeshBuilder& lip, MeshBuilder& nuts) {
    const float R = kRimBeadRadius17, half = 0.09f;
    // Lip: flange, barrel and back flange, a lathe about x. The face side is outboard (-x: left wheel).
    int lsub = lip.Sub("wheel_lip");
    std::vector<Vec2> prof{{half + 0.01f, R - 0.01f}, {half, R + 0.012f}, {half - d.lip, R + 0.006f},
                           {half - d.lip, R - 0.005f}, {-half, R - 0.005f}, {-half - 0.01f, R + 0.01f}};
    // The profile is written with the face at +x and mirrored here. The spokes, disc, hub and nuts
    // below use -x directly.
    for (auto& p : prof) p.x = -p.x; // face outboard towards -x
    lip.Lathe(lsub, Mat4(1.f), prof, 40);
    int fsub = face.Sub("wheel_face");
    // Plane of the face, set back from the rim edge by the lip: a lip of 0.03 and a concavity of
    // 0.02 give -0.04.
    float faceX = -(half - d.lip) + d.concavity;
    if (!d.disc) {
        // Set 1 has split spokes: two bars, 6 degrees either side of the spoke angle, each at 0.6
        // of the width.
        int pairs = d.set == 1 ? 2 : 1;
        for (int s = 0; s < d.spokes; ++s)
            for (int q = 0; q < pairs; ++q) {
                float a = 360.f * float(s) / float(d.spokes) + (pairs == 2 ? (q ? 6.f : -6.f) : 0.f);
                // Spoke as a chain of boxes from hub to lip, twisting and tapering.
                const int seg = 4;
                for (int t = 0; t < seg; ++t) {
                    // The four segments share the span from 0.06 to R - 0.01, so the spoke ends
                    // just short of the bead radius.
                    float r0 = 0.06f + (R - 0.07f) * float(t) / float(seg), r1 = 0.06f + (R - 0.07f) * float(t + 1) / float(seg);
                    float rm = 0.5f * (r0 + r1), u = (float(t) + 0.5f) / float(seg);
                    // u is the middle of the segment, so a twist of 20 degrees is applied as 2.5,
                    // 7.5, 12.5 and 17.5 from hub to lip.
                    float ang = a + d.twistDeg * u;
                    float width = d.spokeWidth * (1.f - d.taper * 0.5f * u) * (pairs == 2 ? 0.6f : 1.f);
                    float x = faceX - d.concavity * (1.f - u) * 1.5f;
                    // Read from right to left: the box is turned about its own length, moved out
                    // to its radius, then swung round the axle. Another order would move the spoke
                    // off its circle.
                    Mat4 m = glm::rotate(Mat4(1.f), glm::radians(ang), Vec3(1, 0, 0)) * glm::translate(Mat4(1.f), Vec3(x, rm, 0)) *
                             glm::rotate(Mat4(1.f), glm::radians(d.twistDeg * 0.3f), Vec3(0, 1, 0));
                    // The extra 0.004 of length makes neighbouring boxes overlap, which covers the
                    // joints left by the twist.
                    face.Box(fsub, m, {0.025f, r1 - r0 + 0.004f, width});
                }
            }
    } else { // a disc with window cells cut out
        const int rings = 5, cells = 40;
        for (int ri = 0; ri < rings; ++ri)
            for (int c = 0; c < cells; ++c) {
                float r0 = 0.06f + (R - 0.065f) * float(ri) / float(rings), r1 = 0.06f + (R - 0.065f) * float(ri + 1) / float(rings);
                float a0 = 6.2831853f * float(c) / float(cells), a1 = 6.2831853f * float(c + 1) / float(cells);
                bool window = false;
                // cells / d.spokes is the repeat length in cells. In set 2, 8 spokes repeat every
                // 5 cells with 2 open, shifted by 2 from ring to ring. Set 4 opens the middle ring
                // only: 4 spokes and a width of 0.03 open 4 cells in 10. Disc designs need 1 to 40
                // spokes, or the remainder divides by zero.
                if (d.set == 2) window = ri >= 1 && ri <= 3 && ((c + ri * (cells / d.spokes / 2)) % (cells / d.spokes)) < 2;
                else window = ri == 2 && (c % (cells / d.spokes)) < int(float(cells / d.spokes) * (0.3f + d.spokeWidth * 6.f));
                if (window) continue;
                // Each ring is flat and has its own x, so a dished disc is made of steps.
                float x = faceX - d.concavity * (1.f - float(ri) / float(rings));
                auto P = [&](float r, float a) { return Vec3(x, r * std::cos(a), r * std::sin(a)); };
                Vec3 n(-1, 0, 0);
                face.Quad(fsub, face.Vertex(P(r0, a0), n), face.Vertex(P(r1, a0), n), face.Vertex(P(r1, a1), n),
                          face.Vertex(P(r0, a1), n), n);
            }
    }
    // Hub cap and centre.
    face.Lathe(fsub, Mat4(1.f), {{faceX - 0.03f, 0.0f}, {faceX - 0.03f, 0.045f}, {faceX, 0.07f}}, 20);
    int nsub = nuts.Sub("chrome");
    // Wheels 61 and 62 get a single large centre nut; the others get five, 72 degrees apart on a
    // circle of 0.05.
    int count = d.set == 8 && d.row >= 5 ? 1 : 5;
    for (int n = 0; n < count; ++n) {
        float a = 6.2831853f * float(n) / float(count);
        float r = count == 1 ? 0.f : 0.05f;
        // The rotation turns local +z to -x, so the nuts point outboard.
        nuts.Tube(nsub, glm::translate(Mat4(1.f), Vec3(faceX - 0.03f, r * std::cos(a), r * std::sin(a))) *
                            glm::rotate(Mat4(1.f), glm::radians(-90.f), Vec3(0, 1, 0)),
                  count == 1 ? 0.03f : 0.009f, 0.02f, 6);
    }
}

// The outer radius is fixed, so a bigger bead leaves a lower sidewall: about 0.120 at 17 inches
// and 0.072 at 21. The bead has to stay below R - 0.06, or the sidewall points fold over each
// other.
void BuildTyre(float bead, MeshBuilder& b) {
    int sub = b.Sub("tyre_rubber");
    const float R = kTyreOuterRadius, hw = kTyreWidth * 0.5f;
    std::vector<Vec2> prof{{hw * 0.8f, bead}, {hw, bead + 0.02f}, {hw * 1.02f, R - 0.04f}, {hw * 0.9f, R - 0.008f},
                           {hw * 0.6f, R},    {-hw * 0.6f, R},   {-hw * 0.9f, R - 0.008f}, {-hw * 1.02f, R - 0.04f},
                           {-hw, bead + 0.02f}, {-hw * 0.8f, bead}};
    b.Lathe(sub, Mat4(1.f), prof, 40);
}

std::unique_ptr<engine::Object> MakeRimTemplate(int w) {
    auto root = engine::Object::CreateTemplate("wheel" + std::to_string(w));
    MaterialSet mats;
    MeshBuilder face, lip, nuts;
    BuildRim(RimDesignOf(w), face, lip, nuts);
    AddRenderer(Child(root.get(), "wheel_rim"), face, mats);
    AddRenderer(Child(root.get(), "wheel_lip"), lip, mats);
    AddRenderer(Child(root.get(), "wheel_nuts"), nuts, mats);
    RimScaleSettings settings = RimScaleOf(RimDesignOf(w));
    auto* scale = root->AddComponent<WheelScale>();
    scale->size = settings.size;
    scale->scaleX = settings.scaleX;
    scale->brakesSize = settings.brakesSize;
    scale->brakesXOffset = settings.brakesXOffset;
    // Runs last because it walks the children, which must already be attached.
    SetLayerRecursive(root.get(), kPlayerCarLayer);
    return root;
}

std::unique_ptr<engine::Object> MakeTyreTemplate(int inches) {
    auto root = engine::Object::CreateTemplate(std::to_string(inches) + "inches");
    root->AddComponent<WheelScale>();
    MaterialSet mats;
    // The tyre, disc and caliper all take their radii from this, so they grow together: 18 inches
    // gives about 0.229.
    float bead = kRimBeadRadius17 * InchFactor(inches);
    MeshBuilder tyre;
    BuildTyre(bead, tyre);
    AddRenderer(Child(root.get(), "tyre"), tyre, mats);
    MeshBuilder disk;
    int dsub = disk.Sub("brake_disc");
    disk.Lathe(dsub, Mat4(1.f), {{0.012f, 0.05f}, {0.012f, bead * 0.8f}, {-0.012f, bead * 0.8f}, {-0.012f, 0.05f}}, 32);
    AddRenderer(Child(root.get(), "disk"), disk, mats);
    engine::Object* brake = Child(root.get(), "brake");
    MeshBuilder caliper, bolts;
    float r = bead * 0.8f;
    // Sits 0.03 inside the disc's edge. The box reaches x = -0.03, and the bolts start just beyond
    // it at -0.031.
    caliper.Box(caliper.Sub("brakes_paint"), glm::translate(Mat4(1.f), Vec3(0, r - 0.03f, 0)), {0.06f, 0.07f, 0.16f});
    for (int s = -1; s <= 1; s += 2)
        bolts.Tube(bolts.Sub("chrome"), glm::translate(Mat4(1.f), Vec3(-0.031f, r - 0.03f, float(s) * 0.05f)) *
                                            glm::rotate(Mat4(1.f), glm::radians(-90.f), Vec3(0, 1, 0)),
                   0.008f, 0.01f, 6);
    AddRenderer(Child(brake, "caliper"), caliper, mats);
    AddRenderer(Child(brake, "caliper_bolts"), bolts, mats);
    SetLayerRecursive(root.get(), kPlayerCarLayer);
    return root;
}

void RegisterWheelResources() {
    engine::Resources::Register("Wheels/", [](const std::string& path) -> std::shared_ptr<engine::Resource> {
        std::string_view rest(path);
        rest.remove_prefix(7);
        // Succeeds only if the whole text is a number, so "wheel5x" is refused.
        auto number = [](std::string_view s, int& out) {
            auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
            return ec == std::errc() && end == s.data() + s.size();
        };
        int n = 0;
        if (rest.starts_with("wheel") && number(rest.substr(5), n) && n >= 1 && n <= kWheelModels)
            return std::make_shared<engine::ObjectTemplate>(MakeRimTemplate(n));
        // The suffix test comes first and guarantees the six characters that are then cut off.
        if (rest.ends_with("inches") && number(rest.substr(0, rest.size() - 6), n) && n >= 16 && n <= 21)
            return std::make_shared<engine::ObjectTemplate>(MakeTyreTemplate(n));
        return nullptr;
    });
}

} // namespace content
