/*
 * Samples one end of a body surface into plan outlines at 36 evenly spaced heights, each with its
 * running arc length, and answers point queries from those tables. A query in At goes through
 * Plain, which blends the two outlines around the height after OnLine has looked up each by arc.
 */
#include "content/cars/BodyEndMap.h"

#include <algorithm>
#include <cmath>

namespace content {
using engine::Vec2;
using engine::Vec3;

BodyEndMap::BodyEndMap(const BodySurface& s, bool front) : front_(front) {
    const auto& m = s.Model();
    // Stations over the last third of the body, dense at the end where the corner turns.
    const int stations = 36, heights = 36;
    std::vector<float> fs;
    std::vector<std::vector<Vec2>> sections;
    for (int k = 0; k <= stations; ++k) {
        // The power bunches stations at the very end: the first step is about 0.1% of the body
        // length, the last about 1.4%.
        float t = 0.32f * std::pow(float(k) / float(stations), 1.6f);
        float f = front ? t : 1.f - t;
        fs.push_back(f);
        std::vector<Vec2> sec;
        for (int j = 0; j < kHalfRows; ++j) sec.push_back(s.SectionAt(f, j));
        sections.push_back(std::move(sec));
    }
    y0_ = 0.05f;
    dy_ = (m.height - y0_) / float(heights - 1);
    lines_.resize(size_t(heights));
    for (int h = 0; h < heights; ++h) {
        float y = y0_ + dy_ * float(h);
        Line& line = lines_[size_t(h)];
        for (size_t k = 0; k < sections.size(); ++k) {
            const auto& sec = sections[k];
            // A height may only meet the body some way in from the end, so stations before the
            // first hit are skipped.
            if (y < sec.front().y || y > sec.back().y) {
                if (!line.xz.empty()) break; // past the end of this height's outline
                continue;
            }
            float x = sec.back().x;
            for (size_t j = 0; j + 1 < sec.size(); ++j)
                if (y >= sec[j].y && y <= sec[j + 1].y) {
                    float t = (y - sec[j].y) / std::max(1e-6f, sec[j + 1].y - sec[j].y);
                    x = sec[j].x + (sec[j + 1].x - sec[j].x) * t;
                    break;
                }
            float z = s.ZAt(fs[k], y);
            // The extra centreline point at the same z makes the arc start by crossing the end
            // face.
            if (line.xz.empty()) line.xz.push_back({0.f, z});
            line.xz.push_back({x, z});
        }
        float acc = 0;
        for (size_t i = 0; i < line.xz.size(); ++i) {
            if (i > 0) acc += glm::length(line.xz[i] - line.xz[i - 1]);
            line.arc.push_back(acc);
        }
    }
}

Vec2 BodyEndMap::OnLine(const Line& l, float beta) const {
    if (l.xz.empty()) return {0.f, 0.f};
    float b = std::abs(beta);
    // Finds the first entry past b: with arcs 0, 0.6, 0.8 and b = 0.7, i is 2 and t is 0.5. Past
    // the last arc the outline's end point is held.
    size_t i = size_t(std::upper_bound(l.arc.begin(), l.arc.end(), b) - l.arc.begin());
    if (i == 0) return l.xz.front();
    if (i >= l.arc.size()) return l.xz.back();
    float t = (b - l.arc[i - 1]) / std::max(1e-6f, l.arc[i] - l.arc[i - 1]);
    return l.xz[i - 1] + (l.xz[i] - l.xz[i - 1]) * t;
}

Vec3 BodyEndMap::Plain(float beta, float y) const {
    float u = std::clamp((y - y0_) / dy_, 0.f, float(lines_.size() - 1));
    size_t a = size_t(u), b = std::min(a + 1, lines_.size() - 1);
    float t = u - float(a);
    // An empty outline yields the origin and would drag the blend there, so its neighbour takes
    // the full weight.
    if (lines_[a].xz.empty()) t = 1.f;
    if (lines_[b].xz.empty()) t = 0.f;
    Vec2 p = OnLine(lines_[a], beta) * (1.f - t) + OnLine(lines_[b], beta) * t;
    return {beta < 0 ? -p.x : p.x, y, p.y};
}

Vec3 BodyEndMap::At(float beta, float y, float lift, Vec3* normal) const {
    Vec3 p = Plain(beta, y);
    const float h = 0.01f;
    Vec3 db = Plain(beta + h, y) - Plain(beta - h, y), dh = Plain(beta, y + h) - Plain(beta, y - h);
    Vec3 n = glm::cross(db, dh);
    Vec3 out(p.x, 0.f, front_ ? 1.f : -1.f);
    // Along +x crossed with up gives +z, which at the tail points into the car, hence the flip.
    if (glm::dot(n, out) < 0) n = -n;
    n = glm::length(n) > 1e-8f ? glm::normalize(n) : glm::normalize(out);
    if (normal) *normal = n;
    return p + n * lift;
}

} // namespace content
