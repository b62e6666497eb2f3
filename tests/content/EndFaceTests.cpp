// A bumper face cut for its openings: the face keeps everything but the openings, the recesses
// close them, and their floors lie below the face.
#include "content/cars/EndFace.h"
#include "engine/render/Mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {
using content::EndFace;
using content::FaceRow;
using content::Opening;
using content::Outline;
using engine::Vec2;
using engine::Vec3;

// A face 1 m wide and 0.5 m tall at z = 0 whose top half leans back 0.1 m, as a nose does.
EndFace LeaningFace() {
    std::vector<FaceRow> rows;
    for (float y : {0.f, 0.25f, 0.5f}) {
        float z = y > 0.25f ? -0.4f * (y - 0.25f) : 0.f;
        Vec3 lean = y > 0.25f ? glm::normalize(Vec3(0, 0.4f, 1)) : Vec3(0, 0, 1);
        FaceRow r;
        r.left = {-0.5f, y, z}, r.right = {0.5f, y, z};
        r.shadeLeft = r.shadeRight = r.lean = lean;
        rows.push_back(r);
    }
    return EndFace(rows);
}

float Area2(const Outline& o) { // in the face's own (x, y)
    float a = 0;
    for (size_t i = 0; i < o.size(); ++i) a += o[i].x * o[(i + 1) % o.size()].y - o[(i + 1) % o.size()].x * o[i].y;
    return 0.5f * std::abs(a);
}

bool OnOutline(const Outline& o, Vec2 p) {
    for (size_t i = 0; i < o.size(); ++i) {
        Vec2 a = o[i], d = o[(i + 1) % o.size()] - a;
        float t = glm::clamp(glm::dot(p - a, d) / glm::dot(d, d), 0.f, 1.f);
        if (glm::length(a + d * t - p) < 1e-5f) return true;
    }
    return false;
}

struct Built {
    std::shared_ptr<engine::Mesh> mesh;
    std::vector<std::string> names;
    const std::vector<uint32_t>& Tris(const std::string& n) const {
        for (size_t s = 0; s < names.size(); ++s)
            if (names[s] == n) return mesh->GetTriangles(int(s));
        static const std::vector<uint32_t> none;
        return none;
    }
    // Area in x and y of the triangles of `n` (the face's plane seen head on).
    float Area(const std::string& n) const {
        float a = 0;
        const auto& t = Tris(n);
        for (size_t q = 0; q + 2 < t.size(); q += 3) {
            Vec3 p = mesh->Vertices()[t[q]], b = mesh->Vertices()[t[q + 1]], c = mesh->Vertices()[t[q + 2]];
            a += 0.5f * std::abs((b.x - p.x) * (c.y - p.y) - (c.x - p.x) * (b.y - p.y));
        }
        return a;
    }
};

TEST(EndFace, CutsExactlyItsOpeningsAndSetsTheirFloorsBelowTheFace) {
    struct Case { const char* name; std::vector<Outline> holes; } cases[] = {
        {"one box across a lean", {content::Box2({0.1f, 0.25f}, {0.2f, 0.08f}, 1)}},
        {"two side by side", {content::Box2({-0.15f, 0.3f}, {0.1f, 0.06f}), content::Box2({0.15f, 0.3f}, {0.1f, 0.06f})}},
        {"a round one", {content::Ellipse({0.f, 0.2f}, {0.12f, 0.1f}, 16)}},
    };
    EndFace face = LeaningFace();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        content::MeshBuilder b;
        int sub = b.Sub("face"), wall = b.Sub("wall"), floor = b.Sub("floor");
        std::vector<Opening> openings;
        float holes = 0;
        for (const Outline& o : c.holes) openings.push_back({o, 0.02f, wall, floor}), holes += Area2(o);
        face.Build(b, sub, openings);
        Built m;
        m.mesh = b.Build("face", &m.names);
        // The face covers the whole panel but the openings, once: no gap and no overlap.
        EXPECT_NEAR(m.Area("face"), 0.5f - holes, 2e-4f);
        ASSERT_FALSE(m.Tris("wall").empty());
        // Each floor lies 2 cm behind the face along its normal.
        for (uint32_t i : m.Tris("floor")) {
            Vec3 p = m.mesh->Vertices()[i];
            Vec3 n;
            Vec3 onFace = face.At({p.x, p.y}, 0.f, &n);
            EXPECT_NEAR(glm::dot(onFace - p, n), 0.02f, 2e-3f);
        }
        // The walls' tops and the face's cut edge share their points both ways, so no crack
        // opens between them where the face bends.
        std::vector<Vec3> tops, cut;
        for (uint32_t i : m.Tris("wall")) {
            Vec3 p = m.mesh->Vertices()[i], n;
            if (std::abs(glm::dot(face.At({p.x, p.y}, 0.f, &n) - p, n)) < 1e-4f) tops.push_back(p);
        }
        for (uint32_t i : m.Tris("face")) {
            Vec3 p = m.mesh->Vertices()[i];
            for (const Outline& o : c.holes)
                if (OnOutline(o, {p.x, p.y})) cut.push_back(p);
        }
        ASSERT_FALSE(cut.empty());
        auto within = [](const std::vector<Vec3>& set, Vec3 p) {
            for (Vec3 q : set)
                if (glm::length(q - p) < 1e-5f) return true;
            return false;
        };
        for (Vec3 p : tops) EXPECT_TRUE(within(cut, p)) << "wall top " << p.x << " " << p.y;
        for (Vec3 p : cut) EXPECT_TRUE(within(tops, p)) << "cut edge " << p.x << " " << p.y;
    }
}

TEST(EndFace, FitKeepsAnOutlineInsideTheFace) {
    EndFace face = LeaningFace();
    Outline wide = content::Box2({0.f, 0.45f}, {0.7f, 0.1f}, 0);
    Outline fitted = face.Fit(wide, 0.03f);
    ASSERT_GE(fitted.size(), 3u);
    for (Vec2 p : fitted) {
        EXPECT_LE(std::abs(p.x), 0.47f + 1e-5f);
        EXPECT_LE(p.y, 0.47f + 1e-5f);
    }
}

} // namespace
