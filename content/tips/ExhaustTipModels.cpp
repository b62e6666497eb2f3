/*
 * Builds exhaust tip models from a numeric code and serves them as resources. TipLayoutOf turns
 * the code into pipe count, shape and spacing; MakeExhaustTipTemplate sets out the pipes, gives
 * each its meshes and a flame pivot, and adds a base plate behind several pipes. The resource
 * loader reads the code from the path and wraps the finished template. An unknown code yields zero
 * pipes, which becomes a null template and then a null resource.
 */
#include "content/tips/ExhaustTipModels.h"

#include "content/common/ObjectHelpers.h"
#include "engine/core/Resources.h"

#include <charconv>
#include <cmath>
#include <string>

namespace content {
using engine::Mat4;
using engine::Vec2;
using engine::Vec3;

TipLayout TipLayoutOf(int m) {
    TipLayout t;
    // The last two digits are the pipe count and 100 marks the oval shape: 104 is four oval pipes.
    int k = m % 100;
    t.oval = m >= 100;
    if ((m != 1 && m != 2 && m != 4 && m != 101 && m != 102 && m != 104)) {
        t.pipes = 0;
        return t;
    }
    t.pipes = k;
    t.pitch = t.oval ? 0.150f : 0.120f;
    t.base = k > 1;
    return t;
}

namespace {
// One pipe along +z: chrome rolled lip, sooty inside, slash-cut mouth.
void BuildPipe(MeshBuilder& chrome, MeshBuilder& soot, bool oval) {
    const float rx = oval ? 0.028f : 0.022f, ry = oval ? 0.017f : 0.022f, len = 0.09f;
    const int seg = 20;
    int cs = chrome.Sub("chrome"), ss = soot.Sub("tip_soot");
    auto ring = [&](float scale, float zBase, bool slash) {
        std::vector<Vec3> r;
        for (int i = 0; i < seg; ++i) {
            float a = 6.2831853f * float(i) / float(seg);
            float x = std::cos(a) * rx * scale, y = std::sin(a) * ry * scale;
            // The cut leans by 12 degrees: the bottom of the unscaled ring stays at zBase, and the
            // top of a round pipe reaches about 9.4 mm further.
            float z = zBase + (slash ? std::tan(glm::radians(12.f)) * (y + ry) : 0.f);
            r.push_back({x, y, z});
        }
        return r;
    };
    auto band = [&](MeshBuilder& b, int sub, const std::vector<Vec3>& a, const std::vector<Vec3>& c, bool inward) {
        std::vector<uint32_t> ia, ic;
        for (size_t i = 0; i < a.size(); ++i) {
            // Dividing by the squared radii gives the true normal of an ellipse; the plain radial
            // direction would shade the oval pipe wrongly.
            Vec3 n = glm::normalize(Vec3(a[i].x / (rx * rx), a[i].y / (ry * ry), 0)) * (inward ? -1.f : 1.f);
            ia.push_back(b.Vertex(a[i], n));
            ic.push_back(b.Vertex(c[i], n));
        }
        for (size_t i = 0; i < a.size(); ++i) {
            size_t j = (i + 1) % a.size();
            // Rings must have equal point counts, as points pair by index. Passing the mouth ring
            // first, as the soot band does, turns the faces inwards.
            b.Quad(sub, ia[i], ia[j], ic[j], ic[i]);
        }
    };
    auto outer0 = ring(1.f, 0.f, false), outer1 = ring(1.f, len, true);
    auto lipOut = ring(1.12f, len + 0.004f, true), inner1 = ring(0.85f, len, true), inner0 = ring(0.85f, 0.01f, false);
    band(chrome, cs, outer0, outer1, false);
    band(chrome, cs, outer1, lipOut, false);
    band(chrome, cs, lipOut, inner1, false);
    band(soot, ss, inner1, inner0, true);
}
} // namespace

std::unique_ptr<engine::Object> MakeExhaustTipTemplate(int m) {
    TipLayout t = TipLayoutOf(m);
    if (t.pipes == 0) return nullptr;
    auto root = engine::Object::CreateTemplate("exhaustTip" + std::to_string(m));
    MaterialSet mats;
    for (int k = 0; k < t.pipes; ++k) {
        // Two pipes sit at x = -0.06 and 0.06 when round; four fill two such rows.
        int col = t.pipes == 1 ? 0 : k % 2, row = k / 2;
        float x = t.pipes == 1 ? 0.f : (float(col) - 0.5f) * t.pitch;
        float y = t.pipes == 4 ? (float(row) - 0.5f) * (t.oval ? 0.05f : 0.055f) : 0.f;
        engine::Object* tip = Child(root.get(), "tip" + std::to_string(k), {x, y, 0});
        MeshBuilder chrome, soot;
        BuildPipe(chrome, soot, t.oval);
        AddRenderer(tip, chrome, mats);
        AddRenderer(Child(tip, "soot"), soot, mats);
        // Just beyond the 0.09 pipe length, so the pivot lies at the mouth.
        Child(tip, "flamePivot0", {0, 0, 0.095f});
    }
    if (t.base) {
        engine::Object* base = Child(root.get(), "base");
        MeshBuilder b;
        float w = t.pitch + (t.oval ? 0.08f : 0.07f), h = t.pipes == 4 ? 0.13f : 0.07f;
        b.Box(b.Sub("chrome"), glm::translate(Mat4(1.f), Vec3(0, 0, 0.004f)), {w, h, 0.008f});
        AddRenderer(base, b, mats);
    }
    // Runs last so that it reaches all the children added above.
    SetLayerRecursive(root.get(), kPlayerCarLayer);
    return root;
}

void RegisterExhaustTipResources() {
    engine::Resources::Register("Exhaust Tips/", [](const std::string& path) -> std::shared_ptr<engine::Resource> {
        std::string_view rest(path);
        // 13 is the length of "Exhaust Tips/" and 10 that of "exhaustTip"; change them with the
        // strings.
        rest.remove_prefix(13);
        if (!rest.starts_with("exhaustTip")) return nullptr;
        rest.remove_prefix(10);
        int m = 0;
        auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), m);
        // The number must use up the whole rest, so "exhaustTip4x" and a bare "exhaustTip" are
        // both refused.
        if (ec != std::errc() || end != rest.data() + rest.size()) return nullptr;
        auto root = MakeExhaustTipTemplate(m);
        if (!root) return nullptr;
        return std::make_shared<engine::ObjectTemplate>(std::move(root));
    });
}

} // namespace content
