/*
 * Checks the object tree built for a car against the numbers in its data record, once per car id.
 * The fixture looks up the record and builds a fresh tree, and the tests find parts by path or
 * walk the whole tree, reading names, layers, materials and mesh data. The geometry tests gather
 * triangles by material name into car space, where +z is forward, +y up and +x the car's right,
 * then measure them with closest-point and ray helpers. Material names carry much of the meaning:
 * they decide what counts as paint, glass, lamp, plate or vinyl area.
 */
#include "content/cars/CarModelBuilder.h"
#include "content/cars/CarModelData.h"
#include "content/tips/ExhaustTipTable.h"
#include "engine/render/LensFlare.h"
#include "engine/render/MeshRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <functional>
#include <string>

namespace {
using engine::MeshRenderer;
using engine::Object;
using engine::Vec2;
using engine::Vec3;

// Counts children named prefix0, prefix1 and so on until one is missing, so wing0, wing1, wing3
// gives 2. A null parent gives 0, which lets callers pass the result of Find directly.
int ScanCount(const Object* parent, const std::string& prefix) {
    int n = 0;
    while (parent && parent->Find(prefix + std::to_string(n))) ++n;
    return n;
}

// Visits the object before its children, depth first. The starting object must not be null, since
// it is handed to the callback and then dereferenced.
void Walk(const Object* o, const std::function<void(const Object*)>& f) {
    f(o);
    for (const auto& c : o->Children()) Walk(c.get(), f);
}

bool Has(const std::string& s, const char* t) { return s.find(t) != std::string::npos; }
// Tells paint by substring, so body_LeftSide and bumperF_BumperFront count while window and
// lights_red do not. A new material whose name happens to contain one of these words would be
// treated as paint too.
bool Paint(const std::string& n) {
    for (const char* t : {"body", "doors", "hood", "mirrors", "roof", "skirt", "trunk", "wing", "bumperF", "bumperR"})
        if (Has(n, t)) return true;
    return false;
}
// The order matters: the vinyl test keeps its rectangles and its axis choices under the same
// indices, 0 and 1 for the flanks, 2 for the top, 3 and 4 for the bumpers.
const char* kAreas[5] = {"LeftSide", "RightSide", "TopHood", "BumperFront", "BumperRear"};

class CarModelTree : public ::testing::TestWithParam<std::string> {
protected:
    // A fatal failure here keeps the test body from running, so the tests use model and root
    // without checking them again.
    void SetUp() override {
        model = content::FindCarModel(GetParam());
        ASSERT_TRUE(model);
        root = content::MakeCarTemplate(GetParam());
        ASSERT_TRUE(root);
    }
    // A plain pointer to the record, which the fixture does not delete; the tree below belongs to
    // the fixture and goes with it.
    const content::CarModelData* model = nullptr;
    std::unique_ptr<Object> root;
};

TEST_P(CarModelTree, HoldsEveryPathTheGameReads) {
    EXPECT_EQ(root->Name(), model->id);
    for (const char* path : {"car_body", "car_body/cagerace", "wfl/brake/brake", "wfl/wheel/wheel", "wfr/brake/brake",
                             "wfr/wheel/wheel", "wrl/brake/brake", "wrl/wheel/wheel", "wrr/brake/brake", "wrr/wheel/wheel",
                             "wflPiv", "wfrPiv", "wrlPiv", "wrrPiv", "neonAndShadow", "neonAndShadow/shadow",
                             "pointsForAI/FL", "pointsForAI/FR", "pointsForAI/RL", "pointsForAI/RR",
                             "CameraPositions/Hood", "CameraPositions/Bumper"})
        EXPECT_TRUE(root->Find(path)) << path;
    // Four neon holders are required, numbered 0 to 3, each with a child carrying the renderer.
    // The assertions come before the property check because that check dereferences the material.
    for (int n = 0; n < 4; ++n) {
        Object* neon = root->Find("neonAndShadow/neon" + std::to_string(n) + "/neon");
        ASSERT_TRUE(neon) << n;
        auto* r = neon->GetComponent<MeshRenderer>();
        ASSERT_TRUE(r && r->SharedMaterial());
        EXPECT_TRUE(r->SharedMaterial()->HasProperty("_Alpha"));
    }
    auto* shadow = root->Find("neonAndShadow/shadow")->GetComponent<MeshRenderer>();
    ASSERT_TRUE(shadow && shadow->SharedMaterial());
    EXPECT_TRUE(shadow->SharedMaterial()->HasProperty("_AlphaHide"));

    Object* body = root->Find("car_body");
    // The counts in the record must equal what a gap-stopping scan finds. Rear bumpers are left
    // out here because their number is held against the exhaust table in the next test.
    EXPECT_EQ(ScanCount(body->Find("frontBumpers"), "bumperF"), model->frontBumpers);
    EXPECT_EQ(ScanCount(body->Find("skirts"), "skirt"), model->skirts);
    EXPECT_EQ(ScanCount(body->Find("wings"), "wing"), model->wings);
    EXPECT_EQ(ScanCount(body->Find("hoods"), "hood"), model->hoods);
    // Scans stop at the first gap, so the groups must hold nothing beyond what the scan finds.
    for (const char* g : {"frontBumpers", "rearBumpers", "skirts", "wings", "hoods"})
        EXPECT_EQ(body->Find(g)->ChildCount(), ScanCount(body->Find(g), body->Find(g)->GetChild(0)->Name().substr(0, body->Find(g)->GetChild(0)->Name().size() - 1)))
            << g;
}

TEST_P(CarModelTree, RearBumpersAgreeWithTheExhaustTable) {
    const auto& tips = content::ExhaustTipsOf(model->id);
    Object* rear = root->Find("car_body/rearBumpers");
    // The table has one entry per rear bumper, and the loop below uses one index for both, so a
    // mismatch ends the test at once.
    ASSERT_EQ(ScanCount(rear, "bumperR"), int(tips.size()));
    for (size_t n = 0; n < tips.size(); ++n) {
        SCOPED_TRACE("bumperR" + std::to_string(n));
        Object* ex = rear->Find("bumperR" + std::to_string(n) + "/exhausts");
        ASSERT_TRUE(ex);
        EXPECT_EQ(ScanCount(ex, "exhaust"), model->stockExhausts);
        for (int e = 0; e < model->stockExhausts; ++e)
            EXPECT_TRUE(ex->Find("exhaust" + std::to_string(e) + "/flamePivot0"));
        int mounts = ScanCount(ex, "exhaustTipPivot");
        // An empty tip list means the bumper takes no tips, so a mount there is as wrong as a
        // missing mount on a bumper that does take them.
        if (tips[n].empty()) EXPECT_EQ(mounts, 0);
        else {
            EXPECT_GT(mounts, 0);
            // Tips face rearward: the mount's forward axis points to -z.
            Vec3 fwd = ex->Find("exhaustTipPivot0")->LocalRotation() * Vec3(0, 0, 1);
            // Only the first mount is measured, by its local rotation. A limit of -0.99 allows
            // about 8 degrees away from straight back.
            EXPECT_LT(fwd.z, -0.99f);
        }
    }
}

TEST_P(CarModelTree, EverythingIsOnThePlayerCarLayer) {
    Walk(root.get(), [](const Object* o) { EXPECT_EQ(o->Layer(), 15) << o->Path(); });
}

TEST_P(CarModelTree, LightsAndMaterialTokens) {
    int lights = 0, stops = 0;
    bool areas[5] = {};
    bool brakeLights = false, windows = false, lightsNew = false;
    // A fatal assertion inside this lambda leaves only the lambda, so the walk carries on with the
    // next object and the totals after it are still checked.
    Walk(root.get(), [&](const Object* o) {
        if (o->GetComponent<engine::LensFlare>()) {
            // The comparison adds 1 or 0. An object counts only if it has a flare component as
            // well as the exact name.
            lights += o->Name() == "light";
            stops += o->Name() == "stop";
        }
        auto* r = o->GetComponent<MeshRenderer>();
        if (!r) return;
        // One material per submesh is what lets the other tests use a submesh number as an index
        // into the material list.
        ASSERT_EQ(int(r->SharedMaterials().size()), r->mesh->SubMeshCount()) << o->Path();
        // Counts painted materials on this renderer: with three materials, 0 or 3 passes and 2
        // fails.
        int paint = 0;
        for (const auto& m : r->SharedMaterials()) {
            ASSERT_TRUE(m) << o->Path();
            paint += Paint(m->name);
            for (int a = 0; a < 5; ++a)
                if (Has(m->name, kAreas[a])) {
                    areas[a] = true;
                    EXPECT_TRUE(Paint(m->name)) << "vinyl area on an unpainted material " << m->name;
                }
            // These three are whole-name matches, unlike the paint and area tokens, so a longer
            // name containing the word does not satisfy them.
            brakeLights |= m->name == "lights_red";
            windows |= m->name == "window";
            lightsNew |= m->name == "lightsnew";
        }
        // A rival repaints whole renderers, so paint never shares a renderer with glass or trim.
        EXPECT_TRUE(paint == 0 || paint == int(r->SharedMaterials().size())) << o->Path();
    });
    EXPECT_GE(lights, 1);
    EXPECT_GE(stops, 1);
    for (int a = 0; a < 5; ++a) EXPECT_TRUE(areas[a]) << kAreas[a];
    EXPECT_TRUE(brakeLights);
    EXPECT_TRUE(windows);
    EXPECT_TRUE(lightsNew);
}

TEST_P(CarModelTree, ProportionsNormalsAndBudget) {
    Object* body = root->Find("car_body");
    engine::Bounds b;
    // The first vertex seeds the box. Growing a default box instead could pull in a point that is
    // not on the car.
    bool first = true;
    int triangles = 0;
    // Adds a part's triangles to the total, checks that its normals are finite and of unit length,
    // and grows the box by its vertices.
    auto add = [&](Object* o) {
        Walk(o, [&](const Object* x) {
            auto* r = x->GetComponent<MeshRenderer>();
            if (!r) return;
            triangles += r->mesh->IndexCount() / 3;
            for (const auto& n : r->mesh->Normals()) {
                ASSERT_TRUE(std::isfinite(n.x) && std::isfinite(n.y) && std::isfinite(n.z)) << x->Path();
                ASSERT_NEAR(glm::length(n), 1.f, 1e-3f) << x->Path();
            }
            for (const auto& v : r->mesh->Vertices()) {
                Vec3 p = x->TransformPoint(v);
                // Going to world space and back into the root's space takes in the offsets of
                // nested parts but drops the root's own placement.
                Vec3 q = root->InverseTransformPoint(p);
                if (first) b.SetMinMax(q, q), first = false;
                else b.Encapsulate(q);
            }
        });
    };
    // Just variant 0 of each kit group is measured, because the variants are alternatives for one
    // place. Mirrors, wing and wheels stay out of the box, so they cannot stretch the measured
    // length, width or height.
    for (const char* part : {"body", "windows", "lamps", "frontBumpers/bumperF0", "rearBumpers/bumperR0", "skirts/skirt0",
                             "hoods/hood0", "interior", "trim"})
        add(body->Find(part));
    // The triangle budget counts the car as first shown: body, stock kit and wheels.
    int shown = triangles;
    // Adds triangles without touching the box, for parts that belong to the budget but not to the
    // body's proportions.
    auto count = [&](Object* o) {
        Walk(o, [&](const Object* x) {
            if (auto* r = x->GetComponent<MeshRenderer>()) shown += r->mesh->IndexCount() / 3;
        });
    };
    for (const char* part : {"car_body/mirrors", "car_body/wings/wing0", "wfl", "wfr", "wrl", "wrr"}) count(root->Find(part));
    Vec3 size = b.Size();
    EXPECT_NEAR(size.z, model->length, 0.03f * model->length);
    EXPECT_NEAR(size.x, model->width, 0.03f * model->width);
    // Height is the box's top, not its size, because it is measured from the root's y = 0; the gap
    // under the body would otherwise be lost.
    EXPECT_NEAR(b.Max().y, model->height, 0.03f * model->height) << "height over the ground";
    // The distance between the left front and left rear pivots. Both hang directly under the root,
    // so their local positions can be subtracted.
    float wb = root->Find("wflPiv")->LocalPosition().z - root->Find("wrlPiv")->LocalPosition().z;
    EXPECT_NEAR(wb, model->wheelbase, 0.01f * model->wheelbase);
    EXPECT_GE(shown, 5000);
    EXPECT_LE(shown, 12000);
}

// Points of the named material under `o`, in the car's own space, with their normals.
struct Points {
    // The two lists run in parallel, and three entries in a row form one triangle. The ray and
    // distance loops rely on that grouping.
    std::vector<Vec3> p, n;
    // With no points the result is a default box, so callers that need a real extent must check
    // for emptiness first.
    engine::Bounds Bounds() const {
        engine::Bounds b;
        for (size_t i = 0; i < p.size(); ++i) i == 0 ? b.SetMinMax(p[i], p[i]) : b.Encapsulate(p[i]);
        return b;
    }
};
// Follows the index list of each matching submesh, so a vertex shared by several triangles is
// repeated. The name must match exactly; no match gives empty lists.
Points PointsOf(const Object* root, const Object* o, const std::string& material) {
    Points out;
    Walk(o, [&](const Object* x) {
        auto* r = x->GetComponent<MeshRenderer>();
        if (!r) return;
        for (int s = 0; s < r->mesh->SubMeshCount(); ++s) {
            if (r->SharedMaterials()[size_t(s)]->name != material) continue;
            for (uint32_t idx : r->mesh->GetTriangles(s)) {
                out.p.push_back(root->InverseTransformPoint(x->TransformPoint(r->mesh->Vertices()[idx])));
                // The normal is taken as stored in the mesh, without the object's rotation, so
                // checks on its direction count on mesh axes that match the car's.
                out.n.push_back(r->mesh->Normals()[idx]);
            }
        }
    });
    return out;
}

// The dot products place p against the corners, then the edges, and what remains lies over the
// face. For a = (0,0,0), b = (1,0,0), c = (0,1,0) and p = (0.25,0.25,1), va is 0.5 while vb and vc
// are 0.25, so the answer is (0.25,0.25,0).
Vec3 ClosestOnTriangle(Vec3 p, Vec3 a, Vec3 b, Vec3 c) {
    // Ericson's region tests: a vertex, an edge, or the face.
    Vec3 ab = b - a, ac = c - a, ap = p - a;
    float d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
    if (d1 <= 0 && d2 <= 0) return a;
    Vec3 bp = p - b;
    float d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
    if (d3 >= 0 && d4 <= d3) return b;
    float vc = d1 * d4 - d3 * d2;
    // The difference d1 - d3 is the squared length of ab, so the quotient is the fraction along
    // the edge. With the triangle above and p = (0.5,-1,0), it is 0.5 / 1, the middle of ab.
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    Vec3 cp = p - c;
    float d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
    if (d6 >= 0 && d5 <= d6) return c;
    float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    float va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    float den = 1.f / (va + vb + vc);
    return a + ab * (vb * den) + ac * (vc * den);
}

// Each glow sits on a lamp of its kind that faces the way the glow shines.
TEST_P(CarModelTree, LampsSitUnderTheirFlarePoints) {
    Object* lamps = root->Find("car_body/lamps");
    ASSERT_TRUE(lamps);
    // Each row ties a flare's object name to its lamp material and to the sign of z it must face:
    // forward for light, rearward for stop.
    struct Kind { const char* flare; const char* lens; float facing; } kinds[] = {{"light", "lightsnew", 1.f}, {"stop", "lights_red", -1.f}};
    // The covers are clear, and not "window", so a window tint never reaches them.
    Points cover = PointsOf(root.get(), lamps, "lamp_lens");
    ASSERT_FALSE(cover.p.empty()) << "lamp_lens";
    Walk(lamps, [](const Object* o) {
        if (auto* r = o->GetComponent<MeshRenderer>())
            for (const auto& m : r->SharedMaterials())
                if (m->name == "lamp_lens") EXPECT_LT(m->MainColor().a, 0.3f) << "the lens cover is not clear";
    });
    for (const Kind& k : kinds) {
        Points lens = PointsOf(root.get(), lamps, k.lens);
        ASSERT_FALSE(lens.p.empty()) << k.lens;
        int flares = 0;
        for (const auto& c : lamps->Children()) {
            if (c->Name() != k.flare) continue;
            ++flares;
            Vec3 f = root->InverseTransformPoint(c->Position());
            size_t best = 0;
            float nearest = 1e9f;
            // Remembers which lens triangle is nearest, not just how near, because its first
            // corner's normal stands for the lamp's direction in the checks below.
            for (size_t t = 0; t + 2 < lens.p.size(); t += 3) {
                float d = glm::length(ClosestOnTriangle(f, lens.p[t], lens.p[t + 1], lens.p[t + 2]) - f);
                if (d < nearest) nearest = d, best = t;
            }
            EXPECT_LT(nearest, 0.02f) << k.flare << " is not on a lamp";
            // Multiplying by the facing sign lets one limit serve both ends. A value of 0.3 still
            // accepts a lens turned up to about 72 degrees from the car's axis, as on a wrapped
            // corner.
            EXPECT_GT(lens.n[best].z * k.facing, 0.3f) << k.flare << ": its lamp faces away";
            // A clear cover stands over the lamp, just outside it.
            float coverGap = 1e9f;
            for (size_t t = 0; t + 2 < cover.p.size(); t += 3) {
                Vec3 q = ClosestOnTriangle(f, cover.p[t], cover.p[t + 1], cover.p[t + 2]);
                // The dot product is how far the cover point lies outside the flare along the
                // lamp's normal. At 5 mm outside it counts; at 5 mm behind it is skipped, with 2
                // mm of slack. If none qualifies, the gap stays huge and the check fails.
                if (glm::dot(q - f, lens.n[best]) > -0.002f) coverGap = std::min(coverGap, glm::length(q - f));
            }
            EXPECT_LT(coverGap, 0.03f) << k.flare << ": no lens cover over its lamp";
        }
        EXPECT_EQ(flares, 2) << k.flare;
    }
}

// Distance along the ray from `o` in direction `d` to triangle abc (Moller-Trumbore), or -1.
float RayHit(Vec3 o, Vec3 d, Vec3 a, Vec3 b, Vec3 c) {
    Vec3 e1 = b - a, e2 = c - a, h = glm::cross(d, e2);
    float det = glm::dot(e1, h);
    // A ray parallel to the triangle, or a triangle without area, would divide by almost zero.
    if (std::abs(det) < 1e-12f) return -1.f;
    Vec3 s = o - a;
    float u = glm::dot(s, h) / det;
    if (u < 0.f || u > 1.f) return -1.f;
    Vec3 q = glm::cross(s, e1);
    float v = glm::dot(d, q) / det;
    if (v < 0.f || u + v > 1.f) return -1.f;
    float t = glm::dot(e2, q) / det;
    // A hit at or behind the origin counts as a miss, so callers can read any negative result as
    // no hit.
    return t > 0.f ? t : -1.f;
}
// The nearest hit of a ray on any triangle of `tris`, or -1.
float FirstHit(Vec3 o, Vec3 d, const Points& tris) {
    // A negative best means nothing has been hit yet, so the first hit is taken whatever its
    // distance.
    float best = -1.f;
    for (size_t t = 0; t + 2 < tris.p.size(); t += 3) {
        float h = RayHit(o, d, tris.p[t], tris.p[t + 1], tris.p[t + 2]);
        if (h > 0.f && (best < 0.f || h < best)) best = h;
    }
    return best;
}

// Every front and rear bumper carries a plate set into a recess in the middle of its face: the
// face is open over the plate, the plate lies below the face beside it, and dark walls or a frame
// surround it.
TEST_P(CarModelTree, BumpersHoldNumberPlateRecesses) {
    for (const char* group : {"car_body/frontBumpers", "car_body/rearBumpers"}) {
        Object* g = root->Find(group);
        ASSERT_TRUE(g);
        bool front = std::string(group).find("front") != std::string::npos;
        for (const auto& bumper : g->Children()) {
            SCOPED_TRACE(bumper->Name());
            Points plate = PointsOf(root.get(), bumper.get(), "number_plate");
            ASSERT_FALSE(plate.p.empty());
            engine::Bounds b = plate.Bounds();
            EXPECT_NEAR(b.center.x, 0.f, 0.01f);
            EXPECT_GT(b.Size().x, 0.4f);
            EXPECT_LT(b.Size().x, 0.6f);
            Points paint = PointsOf(root.get(), bumper.get(), front ? "bumperF_BumperFront" : "bumperR_BumperRear");
            engine::Bounds body = paint.Bounds();
            // The outermost z of the painted panel: its largest z at the front, its smallest at
            // the rear.
            float end = front ? body.Max().z : body.Min().z;
            EXPECT_NEAR(front ? b.Max().z : b.Min().z, end, 0.06f) << "the plate is not on the bumper's face";
            for (Vec3 n : plate.n) EXPECT_GT(n.z * (front ? 1.f : -1.f), 0.5f);
            // Looking straight at the plate from outside, the first thing seen is the plate.
            float out = front ? 1.f : -1.f;
            // The eye stands 2 m outside the panel's end on the car's middle line, at the plate's
            // mid height, and looks straight at the car.
            Vec3 eye(0.f, b.center.y, end + out * 2.f), look(0.f, 0.f, -out);
            float toPlate = FirstHit(eye, look, plate);
            ASSERT_GT(toPlate, 0.f) << "no plate at the middle of its outline";
            float toPaint = FirstHit(eye, look, paint);
            // No paint on the ray means the opening goes right through the panel; paint farther
            // away than the plate is also fine, as it lies behind it.
            EXPECT_TRUE(toPaint < 0.f || toPaint > toPlate) << "the bumper's panel covers the plate";
            // The face beside the opening, at the plate's height, stands in front of the plate.
            float beside = -1.f;
            // Moves sideways in 1 cm steps from the plate's edge until a ray meets paint, which
            // passes over the opening and its dark frame. The search gives up after half a metre.
            for (float x = b.Max().x + 0.01f; x < b.Max().x + 0.5f && beside < 0.f; x += 0.01f)
                beside = FirstHit(Vec3(x, b.center.y, eye.z), look, paint);
            ASSERT_GT(beside, 0.f) << "no face beside the plate";
            // Both rays start at the same z and run parallel, so the difference is pure depth:
            // 2.03 to the plate and 2.02 to the face means a plate sunk by 1 cm.
            EXPECT_GT(toPlate - beside, 0.004f) << "the plate is not set below the face round it";
            // The frame round it: dark parts just outside the plate on every side.
            Points trim = PointsOf(root.get(), bumper.get(), "trim_black");
            // In order: low x, high x, below, above.
            bool sides[4] = {};
            for (Vec3 p : trim.p) {
                bool inY = p.y > b.Min().y && p.y < b.Max().y, inX = p.x > b.Min().x && p.x < b.Max().x;
                // Other black trim on the bumper may share the material, so only points within 5
                // cm of the plate's depth are considered.
                if (std::abs(p.z - b.center.z) > 0.05f) continue;
                // Only vertices are tested, so each side needs one within 3 cm of the plate's edge
                // whose other coordinate falls inside the plate's span.
                sides[0] |= inY && p.x < b.Min().x && p.x > b.Min().x - 0.03f;
                sides[1] |= inY && p.x > b.Max().x && p.x < b.Max().x + 0.03f;
                sides[2] |= inX && p.y < b.Min().y && p.y > b.Min().y - 0.03f;
                sides[3] |= inX && p.y > b.Max().y && p.y < b.Max().y + 0.03f;
            }
            for (int i = 0; i < 4; ++i) EXPECT_TRUE(sides[i]) << "no frame on side " << i;
        }
    }
}

// Open cars have a framed windscreen, seats and roll hoops; closed ones have no screen frame.
TEST_P(CarModelTree, OpenCarsHaveAFramedScreenAndHoops) {
    Object* frame = root->Find("car_body/windscreenFrame");
    // A closed car must lack the frame altogether, and the remaining checks have no meaning for
    // it.
    if (model->kind != content::BodyKind::Roadster) {
        EXPECT_FALSE(frame);
        return;
    }
    ASSERT_TRUE(frame);
    engine::Bounds glass = PointsOf(root.get(), root->Find("car_body/windows"), "window").Bounds();
    engine::Bounds rim = PointsOf(root.get(), frame, "trim_black").Bounds();
    // The frame runs up both sides and across the top of the glass.
    EXPECT_LE(rim.Min().x, glass.Min().x);
    EXPECT_GE(rim.Max().x, glass.Max().x);
    EXPECT_GE(rim.Max().y, glass.Max().y);
    // The frame must reach at least 20 cm below the top of the glass, which a bar across the top
    // alone would not do.
    EXPECT_LT(rim.Min().y, glass.Max().y - 0.2f);
    EXPECT_GT(glass.Size().z, 0.25f) << "the screen is raked";
    // Hoops rise behind the seats above the body's top.
    Object* interior = root->Find("car_body/interior");
    engine::Bounds hoops = PointsOf(root.get(), interior, "chrome").Bounds();
    engine::Bounds cabin = PointsOf(root.get(), interior, "interior_dark").Bounds();
    EXPECT_GT(hoops.Max().y, model->height - 0.2f);
    // Forward is +z, so a smaller centre means the hoops stand behind the middle of the dark cabin
    // parts.
    EXPECT_LT(hoops.center.z, cabin.center.z);
    EXPECT_GT(hoops.Size().x, 0.8f) << "one hoop behind each seat";
}

// UVs of vinyl panels stay in their rectangle and run the way the editor drags.
TEST_P(CarModelTree, VinylChartsFollowTheAreaRules) {
    // Running sums for two covariances, of which only the sign is used: negative means one value
    // falls as the other grows. With u = 10 at a = 0 and u = 0 at a = 1, CovUA is 0 - 5 * 0.5 =
    // -2.5. An area with no points gives NaN, which fails both comparisons.
    struct Acc {
        double n = 0, su = 0, sv = 0, sa = 0, sb = 0, suA = 0, svB = 0, saa = 0, sbb = 0;
        void Add(float u, float v, float a, float b) {
            n += 1; su += u; sv += v; sa += a; sb += b; suA += double(u) * a; svB += double(v) * b; saa += double(a) * a; sbb += double(b) * b;
        }
        double CovUA() const { return suA / n - su / n * sa / n; }
        double CovVB() const { return svB / n - sv / n * sb / n; }
    } acc[5];
    const content::VinylArea* areas[5] = {&model->leftSide, &model->rightSide, &model->topHood, &model->bumperFront, &model->bumperRear};
    Walk(root->Find("car_body"), [&](const Object* o) {
        auto* r = o->GetComponent<MeshRenderer>();
        if (!r) return;
        for (int s = 0; s < r->mesh->SubMeshCount(); ++s) {
            const std::string& name = r->SharedMaterials()[size_t(s)]->name;
            for (int a = 0; a < 5; ++a) {
                if (!Has(name, kAreas[a])) continue;
                // Only the area's first rectangle is checked, so it must have at least one.
                const auto& rect = areas[a]->rects.front();
                for (uint32_t idx : r->mesh->GetTriangles(s)) {
                    // Texture coordinates become pixels on a 1024 by 1024 sheet, the unit of the
                    // rectangles.
                    Vec2 uv = r->mesh->UV()[idx] * 1024.f;
                    Vec3 p = r->mesh->Vertices()[idx];
                    // Charts keep two pixels clear of the rectangle's border, less a little for
                    // rounding. For x = 100 and width 200, u must lie between 101.99 and 298.01.
                    ASSERT_GE(uv.x, rect.x + 1.99f) << name;
                    ASSERT_LE(uv.x, rect.x + rect.width - 1.99f) << name;
                    ASSERT_GE(uv.y, rect.y + 1.99f) << name;
                    ASSERT_LE(uv.y, rect.y + rect.height - 1.99f) << name;
                    // (u against a, v against b) for the sign table below.
                    switch (a) {
                    // Flanks are compared along the car's length and height, the top along length
                    // and width, and the bumpers along width and height.
                    case 0: case 1: acc[a].Add(uv.x, uv.y, p.z, p.y); break;
                    case 2: acc[a].Add(uv.x, uv.y, p.z, p.x); break;
                    default: acc[a].Add(uv.x, uv.y, p.x, p.y); break;
                    }
                }
            }
        }
    });
    EXPECT_LT(acc[0].CovUA(), 0) << "left side: u grows towards the rear";
    EXPECT_GT(acc[0].CovVB(), 0) << "left side: v grows upwards";
    EXPECT_LT(acc[1].CovUA(), 0) << "right side: u grows towards the rear";
    // The right flank is the one area whose v runs against its axis; the other four have v growing
    // with it.
    EXPECT_LT(acc[1].CovVB(), 0) << "right side: v grows downwards";
    EXPECT_LT(acc[2].CovUA(), 0) << "top: u grows towards the rear";
    EXPECT_GT(acc[2].CovVB(), 0) << "top: v grows towards the car's right";
    EXPECT_LT(acc[3].CovUA(), 0) << "front bumper: u grows towards the car's left";
    EXPECT_GT(acc[3].CovVB(), 0);
    EXPECT_GT(acc[4].CovUA(), 0) << "rear bumper: u grows towards the car's right";
    EXPECT_GT(acc[4].CovVB(), 0);
}

// Flanks and bonnet shade smoothly: neighbouring faces meet at small angles, each vertex normal
// follows its faces, and where panels meet their vertices carry one normal, so no seam or
// facet shows as a step in brightness.
TEST_P(CarModelTree, CurvedPanelsShadeSmoothly) {
    struct Tri { Vec3 p[3], n[3]; };
    // One group per smooth submesh. The index triples stay in step with the triangles, because
    // shared edges are found by vertex index.
    struct Group { std::vector<Tri> tris; std::vector<std::array<uint32_t, 3>> idx; bool flank = true; };
    std::vector<Group> groups;
    const char* kSmooth[] = {"body_LeftSide", "body_RightSide", "doors_LeftSide", "doors_RightSide", "hood_TopHood",
                             "skirt_LeftSide", "skirt_RightSide"};
    for (const char* path : {"car_body/body", "car_body/hoods/hood0", "car_body/skirts/skirt0"}) {
        Object* o = root->Find(path);
        ASSERT_TRUE(o) << path;
        auto* r = o->GetComponent<MeshRenderer>();
        ASSERT_TRUE(r) << path;
        for (int s = 0; s < r->mesh->SubMeshCount(); ++s) {
            const std::string& name = r->SharedMaterials()[size_t(s)]->name;
            // Whole names are compared, so other painted or trim submeshes of the same object are
            // passed over.
            if (std::find_if(std::begin(kSmooth), std::end(kSmooth), [&](const char* m) { return name == m; }) == std::end(kSmooth))
                continue;
            Group g;
            const auto& t = r->mesh->GetTriangles(s);
            bool hood = name == "hood_TopHood";
            g.flank = !hood;
            for (size_t q = 0; q + 2 < t.size(); q += 3) {
                Tri tri;
                bool between = true; // the flank between the arches, clear of their cuts
                for (int c = 0; c < 3; ++c) {
                    tri.p[c] = r->mesh->Vertices()[t[q + size_t(c)]];
                    tri.n[c] = r->mesh->Normals()[t[q + size_t(c)]];
                    // All three corners must lie at least 45 cm inside the axles: with a 2.6 m
                    // wheelbase, |z| must stay under 0.85.
                    between &= std::abs(tri.p[c].z) < model->wheelbase * 0.5f - 0.45f;
                }
                // Only what a camera sees: not the underside.
                Vec3 fn = glm::cross(tri.p[1] - tri.p[0], tri.p[2] - tri.p[0]);
                // The cross product is not normalised, so the limit is scaled by its length
                // instead. Bonnet triangles skip both filters.
                if (!hood && (!between || fn.y < -0.3f * glm::length(fn))) continue;
                g.tris.push_back(tri);
                g.idx.push_back({t[q], t[q + 1], t[q + 2]});
            }
            groups.push_back(std::move(g));
        }
    }
    // Without a minimum, renamed materials would leave nothing to measure and the limits at the
    // end would pass unchallenged.
    ASSERT_GE(groups.size(), 5u);
    auto faceNormal = [](const Tri& t) {
        Vec3 n = glm::cross(t.p[1] - t.p[0], t.p[2] - t.p[0]);
        // A triangle without area has no direction. The zero vector marks it for skipping, where
        // normalising it would give NaN.
        return glm::length(n) > 1e-10f ? glm::normalize(n) : Vec3(0.f);
    };
    // Rounding can push the dot product of unit vectors just past 1, where acos returns NaN, hence
    // the clamp.
    auto degrees = [](Vec3 a, Vec3 b) { return glm::degrees(std::acos(std::clamp(glm::dot(a, b), -1.f, 1.f))); };
    float worstFold = 0, worstNormal = 0, worstSeam = 0;
    Vec3 worstAt(0.f);
    std::map<std::array<long, 3>, std::vector<std::pair<size_t, Vec3>>> at; // position -> (group, normal)
    for (size_t gi = 0; gi < groups.size(); ++gi) {
        const Group& g = groups[gi];
        std::map<std::pair<uint32_t, uint32_t>, size_t> edges;
        for (size_t q = 0; q < g.tris.size(); ++q) {
            Vec3 fn = faceNormal(g.tris[q]);
            if (fn == Vec3(0.f)) continue;
            for (int c = 0; c < 3; ++c) {
                worstNormal = std::max(worstNormal, degrees(fn, g.tris[q].n[c]));
                // Neighbouring triangles may run along a shared edge in opposite directions;
                // sorting the pair gives 5-9 and 9-5 the same key. Vertices split at one position
                // have different indices and are compared by place further down.
                auto key = std::minmax(g.idx[q][size_t(c)], g.idx[q][size_t((c + 1) % 3)]);
                if (auto it = edges.find(key); it != edges.end()) {
                    float d = degrees(fn, faceNormal(g.tris[it->second]));
                    if (d > worstFold) worstFold = d, worstAt = g.tris[q].p[c];
                }
                else edges[key] = q;
                // Positions are rounded to a tenth of a millimetre, so 0.12344 and 0.12341 both
                // become 1234 and meet under one key despite small differences.
                Vec3 p = g.tris[q].p[c] * 1e4f;
                at[{std::lround(p.x), std::lround(p.y), std::lround(p.z)}].push_back({gi, g.tris[q].n[c]});
            }
        }
    }
    // Each normal is compared with the first one stored at its place. A list is created by its
    // first entry, so front() always has something to return.
    for (const auto& [pos, list] : at)
        for (const auto& [g, n] : list)
            // Panels meeting, or two corners of one flank panel at one place (flat shading);
            // the bonnet's scoop is a box and keeps its edges.
            if (g != list.front().first || groups[g].flank) worstSeam = std::max(worstSeam, degrees(n, list.front().second));
    // The section's few rows leave folds of up to about 55 degrees at the bonnet's edge; smooth
    // normals hide them, so the limits catch a crease or a wrong normal, not those.
    EXPECT_LT(worstFold, 62.f) << "a crease at " << worstAt.x << " " << worstAt.y << " " << worstAt.z;
    EXPECT_LT(worstNormal, 62.f) << "a vertex normal leans away from its faces";
    // Much tighter than the other two limits, since normals at one place should agree; the 1
    // degree only takes up rounding.
    EXPECT_LT(worstSeam, 1.f) << "a seam or a flat-shaded face shows as a step in brightness";
}

// The inner lambda is called on the spot to collect the ids, so a car added to the table is tested
// without a change here. The last argument names each case; test names may hold only letters,
// digits and underscores, so ids must keep to those.
INSTANTIATE_TEST_SUITE_P(AllModels, CarModelTree, ::testing::ValuesIn([] {
                             std::vector<std::string> ids;
                             for (const auto& m : content::CarModels()) ids.push_back(m.id);
                             return ids;
                         }()),
                         [](const auto& info) { return "m_" + info.param; });

// An unknown id gives a null result, which is also what the fixture's check on root depends on.
TEST(CarModels, UnknownIdMakesNothing) { EXPECT_EQ(content::MakeCarTemplate("tractor"), nullptr); }

} // namespace
