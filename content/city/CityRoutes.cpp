// The fifteen race routes. Town lines follow the centre line with a corner vertex 18 m before
// each crossing (22 m from an avenue into a two-lane street), so rivals swing wide enough to
// make the turn; ramps take two vertices, ring corners four on the middle lane.
#include "content/city/CityLayout.h"

#include <algorithm>
#include <cmath>

namespace content::city {

namespace {

enum class Tok { Start, Turn, Ramp, Corner, End, Round };
struct Step {
    Tok tok;
    Vec2 at{0.f};  // block coordinates for Start, Turn and End
    int id = 0;    // ramp or ring corner
};
Step S(float x, float z) { return {Tok::Start, {x, z}}; }
Step T(float x, float z) { return {Tok::Turn, {x, z}}; }
Step E(float x, float z) { return {Tok::End, {x, z}}; }
// Through the roundabout at this node, anticlockwise half way round (east in, east out).
Step O(float x, float z) { return {Tok::Round, {x, z}}; }
enum RampId { NOn, NOff, EOn, EOff, WOn, WOff };
Step R(RampId id) { return {Tok::Ramp, {}, int(id)}; }
enum CornerId { NE, SE, SW, NW };
Step C(CornerId id) { return {Tok::Corner, {}, int(id)}; }

struct Ramp { Vec2 c; float a0, a1; };
const Ramp kRamps[6] = {{{65.25f, 638.375f}, 180, 90}, {{-65.25f, 638.375f}, 90, 0},
                        {{638.375f, -65.25f}, 90, 0},  {{638.375f, 65.25f}, 0, -90},
                        {{-638.375f, 65.25f}, -90, -180}, {{-638.375f, -65.25f}, 180, 90}};

Vec2 Arc(Vec2 c, float r, float deg) { return c + r * Vec2(std::cos(glm::radians(deg)), std::sin(glm::radians(deg))); }

Vec2 Snap(Vec2 d) { return std::abs(d.x) > std::abs(d.y) ? Vec2(d.x > 0 ? 1 : -1, 0) : Vec2(0, d.y > 0 ? 1 : -1); }
Vec2 RightOf(Vec2 d) { return {d.y, -d.x}; }

// Class of the grid street under metre position p, moving along axis direction d.
RoadClass StreetAt(Vec2 p, Vec2 d) {
    if (d.x == 0) {
        int i = int(std::round(p.x / kBlock));
        int j = int(std::floor((p.y + d.y * 0.5f) / kBlock));
        if (j < -kNodes || j >= kNodes) return RoadClass::Avenue; // the stubs to the ring
        return CityLayout::SegmentClass(i, j, i, j + 1);
    }
    int j = int(std::round(p.y / kBlock));
    int i = int(std::floor((p.x + d.x * 0.5f) / kBlock));
    if (i < -kNodes || i >= kNodes) return RoadClass::Avenue;
    return CityLayout::SegmentClass(i, j, i + 1, j);
}

// The metre position each step stands for (its way in and out for ramps and corners).
Vec2 Anchor(const Step& s, bool leaving) {
    if (s.tok == Tok::Ramp) {
        const Ramp& r = kRamps[s.id];
        return Arc(r.c, 60, leaving ? r.a1 : r.a0);
    }
    if (s.tok == Tok::Corner) return {};
    return s.at * kBlock;
}

// `loop` routes are drifts: their corner vertices sit on the crossing itself, where the car is
// thrown sideways.
std::vector<Vec2> Build(const std::vector<Step>& steps, bool loop) {
    std::vector<Vec2> pts;
    const float lane2 = kRingCornerRadius - (1.5f + 0.75f + kRingLaneWidth * 1.5f); // the ring's middle lane
    const float s = kRingSide - kRingCornerRadius;
    const Vec2 centres[4] = {{s, s}, {s, -s}, {-s, -s}, {-s, s}};
    const float starts[4] = {90, 0, -90, 180};
    Vec2 startDir{0.f};
    for (size_t k = 0; k < steps.size(); ++k) {
        const Step& st = steps[k];
        switch (st.tok) {
        case Tok::Start: {
            Vec2 p = st.at * kBlock;
            Vec2 d = Snap(Anchor(steps[k + 1], false) - p);
            startDir = d;
            float right = StreetAt(p, d) == RoadClass::Avenue ? 3.5f : 2.5f;
            pts.push_back(p + RightOf(d) * right);
            break;
        }
        case Tok::Turn: {
            Vec2 node = st.at * kBlock;
            Vec2 din = Snap(node - Anchor(steps[k - 1], true));
            const Step& next = k + 1 < steps.size() ? steps[k + 1] : steps[0];
            Vec2 nextAt = next.tok == Tok::Start && loop ? next.at * kBlock : Anchor(next, false);
            Vec2 dout = Snap(nextAt - node);
            RoadClass in = StreetAt(node - din * 20.f, din);
            if (loop) {
                // off an avenue the drifter comes in along its lane, 3.5 m right of the double
                // line, as from the start; a two-lane street it takes down the middle
                pts.push_back(in == RoadClass::Avenue ? node + RightOf(din) * 3.5f : node);
                break;
            }
            bool intoStreet = in == RoadClass::Avenue && StreetAt(node + dout * 20.f, dout) == RoadClass::TwoLane;
            pts.push_back(node - din * (intoStreet ? 22.f : 18.f));
            break;
        }
        case Tok::Ramp: {
            const Ramp& r = kRamps[st.id];
            pts.push_back(Arc(r.c, 60, r.a0 + (r.a1 - r.a0) * 0.25f));
            pts.push_back(Arc(r.c, 60, r.a0 + (r.a1 - r.a0) * 0.75f));
            break;
        }
        case Tok::Corner: {
            float rr = lane2 / std::cos(glm::radians(11.25f));
            for (int q = 0; q < 4; ++q) pts.push_back(Arc(centres[st.id], rr, starts[st.id] - 11.25f - 22.5f * float(q)));
            break;
        }
        case Tok::Round: {
            Vec2 c = st.at * kBlock;
            // the lane runs straight in and out: the mouths' points would sit on the centre line
            for (int q = 1; q <= 3; ++q) pts.push_back(Arc(c, 16.5f, 180.f + 45.f * float(q)));
            break;
        }
        case Tok::End: {
            Vec2 f = st.at * kBlock;
            Vec2 d = Snap(f - Anchor(steps[k - 1], true));
            pts.push_back(f);
            pts.push_back(f + d * 100.f);
            break;
        }
        }
    }
    if (loop) {
        // a drift ends 30 m before its start (T, the start, gives the finish its successor),
        // but at least 15 m past the last corner so the finish lies across a straight
        Vec2 first = pts.front();
        float back = std::min(30.f, glm::dot(first - pts.back(), startDir) - 15.f);
        pts.push_back(first - startDir * back);
        pts.push_back(first);
    }
    // the start's successor straight ahead of it, past every grid slot
    {
        Vec2 s0 = pts[0], d = glm::normalize(pts[1] - s0);
        Vec2 ahead = s0 + startDir * 60.f;
        if (glm::length(pts[1] - s0) > 61.f && std::abs(d.x * startDir.y - d.y * startDir.x) > 1e-4f)
            pts.insert(pts.begin() + 1, ahead);
    }
    return pts;
}

RouteDef Def(RaceType type, int index, std::string name, std::vector<Vec2> pts, float length) {
    RouteDef r;
    r.type = type;
    r.index = index;
    r.name = std::move(name);
    r.points = std::move(pts);
    r.designLength = length;
    return r;
}

// The dock yard's figure-eight, three laps, finishing 30 m before the start.
std::vector<Vec2> FigureEight(Vec2 centre, int laps) {
    const Vec2 lobe[7] = {{6, -22}, {20, -30}, {38, -24}, {44, 0}, {38, 24}, {20, 30}, {6, 22}};
    std::vector<Vec2> lap;
    for (Vec2 p : lobe) lap.push_back(centre + p);
    for (Vec2 p : lobe) lap.push_back(centre + Vec2(-p.x, p.y));
    std::vector<Vec2> pts;
    for (int l = 0; l < laps; ++l) pts.insert(pts.end(), lap.begin(), lap.end());
    Vec2 last = pts.back(), first = pts.front();
    pts.push_back(first - glm::normalize(first - last) * 30.f);
    pts.push_back(first);
    return pts;
}

} // namespace

void CityLayout::MakeRoutes() {
    using RT = RaceType;
    auto town = [](std::vector<Step> s) { return Build(s, false); };
    auto loop = [](std::vector<Step> s) { return Build(s, true); };
    routes.push_back(Def(RT::Sprint, 1, "Downtown Dash", town({S(0, -1.85f), T(0, 1), T(2, 1), T(2, 2), E(0.6f, 2)}), 1032));
    routes.push_back(Def(RT::Sprint, 2, "Boulevard Lap",
                         town({S(-0.9f, -2), T(2, -2), T(2, 2), T(-2, 2), T(-2, -2), E(-1.3f, -2)}), 2270));
    routes.push_back(Def(RT::Sprint, 3, "Northern Ring", town({S(1.2f, 0), R(WOn), C(NW), R(NOff), E(0, 1.5f)}), 2583));
    routes.push_back(Def(RT::Sprint, 4, "Eastern Ring", town({S(0, 2.3f), R(NOn), C(NE), R(EOff), E(2.4f, 0)}), 1923));
    routes.push_back(Def(RT::Sprint, 5, "Harbour Run",
                         town({S(3.6f, -4), T(1, -4), T(1, -3), T(-4, -3), T(-4, 0), E(-2.4f, 0)}), 1911));
    routes.push_back(Def(RT::Sprint, 6, "Suburb Sprint",
                         town({S(2, 2.4f), T(2, 3), T(3, 3), T(3, 4), T(1, 4), T(1, 3), T(-3, 3), T(-3, 4), T(-4, 4),
                               E(-4, 2.9f)}),
                         1769));
    routes.push_back(Def(RT::Sprint, 7, "Southern Ring", town({S(2.2f, 0), R(EOn), C(SE), C(SW), R(WOff), E(-2.4f, 0)}), 3236));
    routes.push_back(Def(RT::Sprint, 8, "Crosstown",
                         town({S(-3.6f, -1), T(-2, -1), T(-2, 0), T(2, 0), T(2, -1), T(4, -1), T(4, 1), E(2.6f, 1)}), 1843));
    routes.push_back(Def(RT::Sprint, 9, "Grand Tour",
                         town({S(-2, -1.4f), T(-2, 2), T(0, 2), R(NOn), C(NE), R(EOff), T(2, 0), T(2, -2), T(0, -2),
                               E(0, -2.9f)}),
                         3487));
    const Block* yard = BlockAt(3, -4);
    routes.push_back(Def(RT::Drift, 1, "Dock Yard", FigureEight((yard->lo + yard->hi) * 0.5f, 3), 962));
    routes.push_back(Def(RT::Drift, 2, "Suburb Steps",
                         loop({S(2.5f, 2), T(4, 2), T(4, 3), T(3, 3), T(3, 4), T(1, 4), T(1, 3), T(2, 3), T(2, 2)}), 1484));
    routes.push_back(Def(RT::Drift, 3, "Quay Roundabout", loop({S(-0.8f, -4), O(0, -4), T(1, -4), T(1, -3), T(-1, -3), T(-1, -4)}), 892));
    routes.push_back(Def(RT::Drift, 4, "Downtown Cross",
                         loop({S(-0.5f, -2), T(1, -2), T(1, -1), T(2, -1), T(2, 1), T(1, 1), T(1, 2), T(-1, 2), T(-1, 1),
                               T(-2, 1), T(-2, -1), T(-1, -1), T(-1, -2)}),
                         2398));
    struct DriftTargets { float time, p1, p2, p3; };
    const DriftTargets targets[4] = {{90, 98000, 31000, 9500}, {100, 10500, 4500, 2000}, {60, 5000, 2500, 1500},
                                     {150, 15500, 7000, 3000}};
    for (RouteDef& r : routes)
        if (r.type == RT::Drift) {
            const DriftTargets& t = targets[r.index - 1];
            r.maxDriftRaceTime = t.time;
            r.driftPlace1 = t.p1;
            r.driftPlace2 = t.p2;
            r.driftPlace3 = t.p3;
        }
    // drags on the quay: S, J 10 m on (the rival beside is already within its reach), F, T
    auto drag = [](Vec2 s, float dir, float fx) {
        return std::vector<Vec2>{s, s + Vec2(10 * dir, 0), {fx, s.y}, {fx + 150 * dir, s.y}};
    };
    routes.push_back(Def(RT::Drag, 1, "Quarter Mile", drag({-400, -635}, 1, 2.3f), 402.3f));
    routes.push_back(Def(RT::Drag, 2, "Half Mile", drag({500, -665}, -1, -304.6f), 804.7f));
    for (RouteDef& r : routes) {
        Vec2 f = r.points[r.points.size() - 2];
        float best = 6;
        for (const RoadPiece& p : roads)
            if (glm::length(p.b - p.a) > 0) {
                Vec2 ab = p.b - p.a;
                float t = std::clamp(glm::dot(f - p.a, ab) / glm::dot(ab, ab), 0.f, 1.f);
                if (glm::length(f - (p.a + ab * t)) < 1.f) best = std::max(best, p.halfWidth + p.pavement + p.shoulder);
            }
        r.finishHalfWidth = r.type == RT::Drag ? 18 : best;
    }
}

} // namespace content::city
