/*
 * Turns the city layout into scene objects: meshes, colliders, street furniture, traffic lanes and
 * a start point. BuildCityWorld first lets Roads, Buildings and Trees fill a shared set of
 * ChunkMesh buckets, keyed by area and layer, and only then makes one object from each bucket, so
 * geometry added later would not be drawn. Road buckets also become mesh colliders, while
 * buildings and trunks get plain boxes. Walls, StreetObjects and Lanes bypass the buckets and
 * create their objects directly. Ground positions are Vec2, whose y is the world's z. Counts
 * gathered on the way end up in FormatCityStats.
 */
#include "content/city/CityBuilder.h"

#include "content/city/ChunkMesh.h"
#include "content/city/CityLayout.h"
#include "content/city/CitySurfaces.h"
#include "content/city/CityTextures.h"
#include "engine/core/Object.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/Layers.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/city/RaceRoute.h"
#include "game/world/CityObject.h"
#include "game/world/GameLayers.h"
#include "game/world/GroundSurfaces.h"
#include "game/world/RemoveBrokenObject.h"
#include "game/world/ToggleObjectState.h"
#include "game/world/TrafficSpawnPoints.h"
#include "game/world/WayPoint.h"

#include <cmath>
#include <map>
#include <cstdio>
#include <sstream>

namespace content::city {

using namespace engine;

namespace {

// Roads lays its southern strips with literal 300 m steps from -750, so a change here has to be
// carried over there.
constexpr int kChunks = 5; // 300 m areas over the 1.5 km square
constexpr float kChunk = 2 * kPlayable / kChunks;
// The basin ends where the ring starts to curve north.
constexpr float kBasinHalf = 440;

// Areas are numbered row by row from the south-west corner. For (100, -650) the column is
// floor(850 / 300) = 2 and the row floor(100 / 300) = 0, giving 2. Points past the border are
// clamped into the nearest area, which the ground running 50 m beyond it relies on.
int ChunkOf(Vec2 p) {
    int cx = std::clamp(int(std::floor((p.x + kPlayable) / kChunk)), 0, kChunks - 1);
    int cz = std::clamp(int(std::floor((p.y + kPlayable) / kChunk)), 0, kChunks - 1);
    return cz * kChunks + cx;
}

// Reads 0xRRGGBB and makes it opaque: 0xFF8000 becomes about (1, 0.5, 0, 1).
Color Unpack(uint32_t c) { return {float((c >> 16) & 255) / 255.f, float((c >> 8) & 255) / 255.f, float(c & 255) / 255.f, 1}; }

struct Chunks {
    std::map<std::pair<int, int>, ChunkMesh> meshes; // (chunk, layer)
    // Creates the bucket on first use. Map entries do not move when others are added, so a
    // reference stays good while more buckets appear. A shape goes whole into the bucket of the
    // one point given, and may therefore reach over the area's border.
    ChunkMesh& At(Vec2 p, int layer) { return meshes[{ChunkOf(p), layer}]; }
};

void Markings(ChunkMesh& m, const RoadPiece& r) {
    // side points across the road, so off in the helper below is a signed distance from the centre
    // line. The piece needs two different ends to have a direction.
    Vec2 d = glm::normalize(r.b - r.a), side(d.y, -d.x);
    float len = glm::length(r.b - r.a);
    bool grid = r.cls == RoadClass::TwoLane || r.cls == RoadClass::Avenue;
    float skip = grid ? 10.f : 0.f; // clear of the crossings
    // A dash is laid only if it fits whole before the far margin. On a 60 m two-lane road, 3 m
    // dashes with 5 m gaps start at 10, 18, 26, 34 and 42; one at 50 would end at 53, past the
    // limit of 50.
    auto dashes = [&](float off, float on, float gap, const char* mat, float w) {
        for (float t = skip; t + on <= len - skip; t += on + gap)
            m.Strip(mat, r.a + d * t + side * off, r.a + d * (t + on) + side * off, w, 0.035f, 4);
    };
    if (r.cls == RoadClass::TwoLane && len > 30) dashes(0, 3, 5, "marking", 0.075f);
    if (r.cls == RoadClass::Avenue) {
        for (float o : {-0.2f, 0.2f}) dashes(o, len - 2 * skip, 1, "yellow", 0.075f);
        for (float o : {-3.5f, 3.5f}) dashes(o, 3, 5, "marking", 0.075f);
    }
    if (r.cls == RoadClass::Ring) {
        for (float sgn : {-1.f, 1.f}) {
            // The offsets come to 6 and 9.75 m from the centre line, 3.75 m apart, and sgn mirrors
            // them to the other carriageway.
            for (float o : {2.25f + 3.75f, 2.25f + 7.5f}) dashes(sgn * o, 4, 12, "marking", 0.075f);
            // A single dash almost as long as the piece makes a solid line. On 100 m it runs 99.99
            // m from 0, and the next would start at 100.99, so the loop ends after one.
            dashes(sgn * 13.4f, len - 0.01f, 1, "marking", 0.1f);
            dashes(sgn * 1.6f, len - 0.01f, 1, "yellow", 0.1f);
        }
    }
}

// Flat layers are kept apart by small steps in height so that they do not flicker through each
// other: grass at 0, sand at 0.01, asphalt and plaza at 0.02, paint at 0.035. A new layer needs a
// height of its own wherever it overlaps one of these.
void Roads(Chunks& c, const CityLayout& city) {
    for (const RoadPiece& r : city.roads) {
        if (!r.drawn) continue;
        Vec2 d = glm::normalize(r.b - r.a);
        // Two-lane roads and avenues run on by half their width at both ends, so pieces meeting at
        // a corner leave no notch: 60 m with a half width of 4 is drawn as 68 m. Quays stop
        // exactly at their ends, and the remaining classes overlap by 1 m to close the seams
        // between pieces.
        float ext = r.cls == RoadClass::TwoLane || r.cls == RoadClass::Avenue ? r.halfWidth : r.cls == RoadClass::Quay ? 0.f : 1.f;
        Vec2 a = r.a - d * ext, b = r.b + d * ext;
        ChunkMesh& m = c.At((r.a + r.b) * 0.5f, GameLayers::Road);
        m.Strip(r.cls == RoadClass::Quay ? "plaza" : "asphalt", a, b, r.halfWidth + r.shoulder, 0.02f, 6);
        // Markings gets the piece itself, not the lengthened a and b, so the paint keeps to the
        // real ends.
        Markings(m, r);
    }
    // blocks: the raised pavement ring and the lot inside it, with kerb faces
    for (const Block& b : city.blocks) {
        Vec2 mid = (b.lo + b.hi) * 0.5f;
        ChunkMesh& m = c.At(mid, GameLayers::Road);
        const float y = kKerbHeight;
        const char* lot = "plaza";
        // Chooses only the texture of the inner lot. Since the name also picks the collider's
        // surface in BuildCityWorld, grass and dirt here change the grip material as well as the
        // look.
        switch (b.district) {
        case District::SmallHouses: case District::Park: case District::Apartments: lot = "grass"; break;
        case District::Lot: lot = "dirt"; break;
        default: break;
        }
        m.Flat(lot, b.innerLo, b.innerHi, y, 8);
        // The first two strips take the full width, corners included, and the other two fill only
        // the stretch between them. For a block from 0 to 100 with its lot from 4 to 96, the side
        // strips run from z = 4 to 96. Everything lies at one height, so an overlap would flicker.
        m.Flat("pavement", b.lo, {b.hi.x, b.innerLo.y}, y, 4);
        m.Flat("pavement", {b.lo.x, b.innerHi.y}, b.hi, y, 4);
        m.Flat("pavement", {b.lo.x, b.innerLo.y}, {b.innerLo.x, b.innerHi.y}, y, 4);
        m.Flat("pavement", {b.innerHi.x, b.innerLo.y}, {b.hi.x, b.innerHi.y}, y, 4);
        Vec2 k[4] = {b.lo, {b.hi.x, b.lo.y}, b.hi, {b.lo.x, b.hi.y}};
        for (int e = 0; e < 4; ++e) {
            // o points from the block's middle to the edge's midpoint, which gives each kerb face
            // its outward side whichever way the corners run.
            Vec2 p = k[e], q = k[(e + 1) % 4], o = (p + q) * 0.5f - mid;
            m.Quad("pavement", {p.x, 0, p.y}, {q.x, 0, q.y}, {q.x, y, q.y}, {p.x, y, p.y}, {o.x, 0, o.y}, {0, 0}, {1, 0},
                   {1, 0.05f}, {0, 0.05f});
        }
    }
    // the roundabout's raised island: a grass mound inside a kerb, a stone planter at its heart
    {
        const Vec2 centre = kRoundabout;
        ChunkMesh& m = c.At(centre, GameLayers::Road);
        std::vector<Vec2> rim, kerbIn;
        // Both outlines use the same 32 angles, so point k of one faces point k of the other, as
        // Band requires. The mound's fan then fills the inner outline 3 cm above the kerb. The
        // planter is a separate object, made in BuildCityWorld.
        for (int k = 0; k < 32; ++k) {
            float a = 6.2832f * float(k) / 32.f;
            Vec2 d(std::cos(a), std::sin(a));
            rim.push_back(centre + d * kIslandRadius);
            kerbIn.push_back(centre + d * (kIslandRadius - 1.f));
        }
        m.Band("pavement", rim, kerbIn, kKerbHeight, 4);
        m.Fan("grass", kerbIn, kKerbHeight + 0.03f, 8);
        m.Kerb("pavement", rim, centre, kKerbHeight);
    }
    // ground: grass everywhere, the promenade, basin, beach and sea along the south
    for (int cz = 0; cz < kChunks; ++cz)
        for (int cx = 0; cx < kChunks; ++cx) {
            Vec2 lo(-kPlayable + kChunk * cx, -kPlayable + kChunk * cz), hi = lo + Vec2(kChunk);
            // The outer areas reach 50 m past the border on the west, east and north, up to where
            // AddBackdrop's far grass begins. The south is left alone because the sea lies there.
            if (cx == 0) lo.x -= 50;
            if (cx == kChunks - 1) hi.x += 50;
            if (cz == kChunks - 1) hi.y += 50;
            // The sample point sits 1 m inside the corner, so rounding on a border cannot pick the
            // neighbouring area.
            ChunkMesh& m = c.At(lo + Vec2(1), GameLayers::Road);
            // In the southern row the grass stops at z = -668 to leave the basin open; grass lying
            // across it at height 0 would hide the water at -0.3.
            m.Flat("grass", {lo.x, std::max(lo.y, -668.f)}, hi, 0, 8);
            // beside the basin, land runs down to the ring
            if (lo.y < -668)
                for (auto [x0, x1] : {std::pair{lo.x, std::min(hi.x, -kBasinHalf)}, std::pair{std::max(lo.x, kBasinHalf), hi.x}})
                    if (x1 > x0) m.Flat("grass", {x0, -694}, {x1, -668}, 0, 8);
        }
    // Five strips, one for each area of the southern row, so each goes into a bucket with the
    // ground around it. The max and min calls clip the strips to the promenade and the basin.
    for (float x = -750; x < 750; x += 300) {
        ChunkMesh& m = c.At({x + 150, -650}, GameLayers::Road);
        m.Flat("plaza", {std::max(x, -560.f), -632}, {std::min(x + 300, 560.f), -603.5f}, 0.02f, 6);
        // The two end strips miss the basin and must be skipped: the one from -750 ends at -450,
        // short of -440, and clipping it would give a rectangle with its sides swapped.
        if (x < kBasinHalf && x + 300 > -kBasinHalf)
            m.Flat("water", {std::max(x, -kBasinHalf), -694}, {std::min(x + 300, kBasinHalf), -668}, -0.3f, 16);
        m.Flat("sand", {x, -745}, {x + 300, -726}, 0.01f, 8);
        m.Flat("water", {x, -800}, {x + 300, -745}, -0.3f, 16);
    }
    // slicks lie a centimetre over the concrete under them: the quay's, or a raised yard's
    for (const Slick& s : city.slicks) {
        // Starts at the quay's height and is raised if the slick's centre lies strictly inside a
        // block. The extra centimetre matters to the collider too, as anything coming down from
        // above meets the oil before the concrete.
        float ground = 0.02f;
        for (const Block& b : city.blocks)
            if (s.center.x > b.lo.x && s.center.x < b.hi.x && s.center.y > b.lo.y && s.center.y < b.hi.y) ground = kKerbHeight;
        c.At(s.center, GameLayers::Road).Flat("oil", s.center - Vec2(2, 3), s.center + Vec2(2, 3), ground + 0.01f, 4);
    }
}

// Each plot names its own layer, so buildings in one area can end up in several buckets. They all
// stand at kerb height, level with the lots.
void Buildings(Chunks& c, const CityLayout& city) {
    for (const Plot& p : city.plots) {
        ChunkMesh& m = c.At(p.center, p.layer);
        Color tint = Unpack(p.tint);
        const char* wall = FacadeName(p.facade);
        const float base = kKerbHeight;
        switch (p.kind) {
        case BuildingKind::Tower: {
            // A podium 3 m wider on each side, then the shaft on its roof, then a small plant room
            // 4 m high. The podium's 6.4 m is half of Box's 12.8 m facade tile, and v follows
            // absolute height, so the shaft's floors carry on from there.
            m.Box("office", "roof", p.center, p.half + Vec2(3), base, base + 6.4f, tint);
            m.Box(wall, "roof", p.center, p.half, base + 6.4f, base + p.height, tint);
            m.Box("metal", "roof", p.center, p.half * 0.4f, base + p.height, base + p.height + 4, Color(0.7f, 0.7f, 0.72f, 1));
            break;
        }
        case BuildingKind::House: {
            // No flat roof, as the pitched one below closes the house.
            m.Box(wall, "roof", p.center, p.half, base, base + p.height, tint, false);
            // a pitched roof along the longer side
            bool alongX = p.half.x > p.half.y;
            // The roof slopes use h, which overhangs the walls by 0.4 m, while the gables use
            // p.half and stay flush with them. The ridge is 3 m above the eaves. A square plot
            // counts as not alongX, so its ridge runs along z.
            Vec2 h = p.half + Vec2(0.4f);
            float y0 = base + p.height, y1 = y0 + 3;
            // The plot's green channel varies the tiles between 0.8 and 1.2 times the base colour;
            // at 0.5 the factor is exactly 1.
            Color roof = Color(0.6f, 0.3f, 0.2f, 1) * (0.8f + 0.4f * tint.g);
            // Height 0, because y0 and y1 are already absolute.
            Vec3 c0(p.center.x, 0, p.center.y);
            if (alongX) {
                Vec3 r0 = c0 + Vec3(-h.x, y1, 0), r1 = c0 + Vec3(h.x, y1, 0);
                m.Quad("tiles", c0 + Vec3(-h.x, y0, -h.y), c0 + Vec3(h.x, y0, -h.y), r1, r0, {0, 1, -1}, {0, 0}, {2, 0}, {2, 1}, {0, 1}, roof);
                m.Quad("tiles", c0 + Vec3(h.x, y0, h.y), c0 + Vec3(-h.x, y0, h.y), r0, r1, {0, 1, 1}, {0, 0}, {2, 0}, {2, 1}, {0, 1}, roof);
                // The gables close the triangles between wall top and ridge. They take the wall's
                // material and tint so they read as part of the wall.
                m.Triangle(wall, c0 + Vec3(-p.half.x, y0, -p.half.y), c0 + Vec3(-p.half.x, y0, p.half.y), c0 + Vec3(-p.half.x, y1, 0), {-1, 0, 0}, tint);
                m.Triangle(wall, c0 + Vec3(p.half.x, y0, -p.half.y), c0 + Vec3(p.half.x, y0, p.half.y), c0 + Vec3(p.half.x, y1, 0), {1, 0, 0}, tint);
            } else {
                Vec3 r0 = c0 + Vec3(0, y1, -h.y), r1 = c0 + Vec3(0, y1, h.y);
                m.Quad("tiles", c0 + Vec3(-h.x, y0, h.y), c0 + Vec3(-h.x, y0, -h.y), r0, r1, {-1, 1, 0}, {0, 0}, {2, 0}, {2, 1}, {0, 1}, roof);
                m.Quad("tiles", c0 + Vec3(h.x, y0, -h.y), c0 + Vec3(h.x, y0, h.y), r1, r0, {1, 1, 0}, {0, 0}, {2, 0}, {2, 1}, {0, 1}, roof);
                m.Triangle(wall, c0 + Vec3(-p.half.x, y0, -p.half.y), c0 + Vec3(p.half.x, y0, -p.half.y), c0 + Vec3(0, y1, -p.half.y), {0, 0, -1}, tint);
                m.Triangle(wall, c0 + Vec3(-p.half.x, y0, p.half.y), c0 + Vec3(p.half.x, y0, p.half.y), c0 + Vec3(0, y1, p.half.y), {0, 0, 1}, tint);
            }
            break;
        }
        default: m.Box(wall, "roof", p.center, p.half, base, base + p.height, tint); break;
        }
    }
}

void Trees(Chunks& c, const CityLayout& city) {
    uint32_t k = 0;
    for (Vec2 t : city.trees) {
        ChunkMesh& m = c.At(t, GameLayers::Trees);
        ++k;
        // The tree's running number is scrambled into a size from 0.8 to just under 1.2, so the
        // same list gives the same trees on every run. The first has k = 1: 2654435761 % 100 is
        // 61, so s is 1.044. Adding a tree in the middle changes all those after it.
        float s = 0.8f + 0.4f * float((k * 2654435761u) % 100) / 100.f;
        // The remainders by 3 and by 4 together repeat only after 12 trees, which gives 12 shades
        // of leaf.
        Color leaf = Color(0.18f + 0.1f * float(k % 3), 0.38f + 0.06f * float(k % 4), 0.14f, 1);
        Color bark(0.35f, 0.25f, 0.16f, 1);
        Vec3 base(t.x, kKerbHeight, t.y);
        const int n = 6;
        for (int i = 0; i < n; ++i) {
            float a0 = 6.2832f * float(i) / n, a1 = 6.2832f * float(i + 1) / n;
            Vec3 d0(std::cos(a0), 0, std::sin(a0)), d1(std::cos(a1), 0, std::sin(a1));
            // The trunk is left open at the top. It ends at 2.5 s, inside the crown that begins at
            // 2.2 s, so the hole is not seen. Only its height scales with s; the radius stays at
            // 0.2 m to suit the fixed trunk box in BuildCityWorld.
            m.Quad("tinted", base + d0 * 0.2f, base + d1 * 0.2f, base + d1 * 0.2f + Vec3(0, 2.5f * s, 0),
                   base + d0 * 0.2f + Vec3(0, 2.5f * s, 0), d0 + d1, {0, 0}, {1, 0}, {1, 1}, {0, 1}, bark);
            // the crown: two cones back to back
            Vec3 mid = base + Vec3(0, 4.2f * s, 0), top = base + Vec3(0, 7.5f * s, 0), bottom = base + Vec3(0, 2.2f * s, 0);
            Vec3 r0 = mid + d0 * 2.4f * s, r1 = mid + d1 * 2.4f * s;
            m.Triangle("tinted", r0, r1, top, d0 + d1 + Vec3(0, 1.2f, 0), leaf);
            // Darker than the upper cone, as if the underside were in shade.
            m.Triangle("tinted", r0, r1, bottom, d0 + d1 - Vec3(0, 1.2f, 0), leaf * 0.75f);
        }
    }
}

// Each kind is built once and kept in a static map, so hundreds of props share one mesh and none
// may be altered for a single prop. Meshes are modelled with the foot at the origin. A name not
// listed, such as "sign", falls through to the sign shape.
std::shared_ptr<Mesh> PropMesh(const std::string& kind) {
    static std::map<std::string, std::shared_ptr<Mesh>> made;
    auto& m = made[kind];
    if (m) return m;
    ChunkMesh b;
    Color grey(0.35f, 0.36f, 0.38f, 1);
    if (kind == "lamp") {
        b.Box("tinted", "tinted", {0, 0}, {0.09f, 0.09f}, 0, 7, grey);
        // Arm and head reach out along -z; StreetObjects depends on that when it turns the lamp to
        // its facing.
        b.Box("tinted", "tinted", {0, -0.8f}, {0.06f, 0.9f}, 6.9f, 7.05f, grey);
        b.Box("tinted", "tinted", {0, -1.6f}, {0.2f, 0.3f}, 6.75f, 6.95f, Color(1, 0.95f, 0.8f, 1));
    } else if (kind == "light") {
        b.Box("tinted", "tinted", {0, 0}, {0.08f, 0.08f}, 0, 3, grey);
        b.Box("tinted", "tinted", {0, 0}, {0.18f, 0.15f}, 3, 4, Color(0.12f, 0.12f, 0.12f, 1));
    } else if (kind == "amber") {
        // A mesh of its own so that it can be switched apart from the post. It spans z from -0.18
        // to -0.14 and the housing's face is at -0.15, so 3 cm of it stand proud.
        b.Box("tinted", "tinted", {0, -0.16f}, {0.1f, 0.02f}, 3.4f, 3.6f, Color(1, 0.65f, 0.05f, 1));
    } else if (kind == "cone") {
        for (int i = 0; i < 6; ++i) {
            float a0 = 6.2832f * float(i) / 6, a1 = 6.2832f * float(i + 1) / 6;
            Vec3 d0(std::cos(a0), 0, std::sin(a0)), d1(std::cos(a1), 0, std::sin(a1));
            b.Triangle("tinted", d0 * 0.2f, d1 * 0.2f, {0, 0.7f, 0}, d0 + d1 + Vec3(0, 0.3f, 0), Color(1, 0.4f, 0.05f, 1));
        }
    } else if (kind == "bench") {
        b.Box("tinted", "tinted", {0, 0}, {0.9f, 0.25f}, 0.4f, 0.5f, Color(0.45f, 0.3f, 0.18f, 1));
        b.Box("tinted", "tinted", {0, 0.22f}, {0.9f, 0.04f}, 0.5f, 0.9f, Color(0.45f, 0.3f, 0.18f, 1));
    } else if (kind == "hydrant") {
        b.Box("tinted", "tinted", {0, 0}, {0.14f, 0.14f}, 0, 0.75f, Color(0.8f, 0.1f, 0.08f, 1));
    } else {
        b.Box("tinted", "tinted", {0, 0}, {0.04f, 0.04f}, 0, 2.4f, grey);
        b.Box("tinted", "tinted", {0, 0}, {0.35f, 0.03f}, 2.0f, 2.6f, Color(0.1f, 0.35f, 0.7f, 1));
    }
    std::vector<std::string> mats;
    m = b.Build("prop " + kind, mats);
    return m;
}

struct PropKind {
    // Both the key for PropMesh and the name given to the object.
    const char* mesh;
    // height serves only to place the centre of mass; the collider takes its size from box.
    float mass, knockKmh, height;
    Vec3 box;
    int layer;
    bool resets; // CityObject, or RemoveBrokenObject when false
};

Object* Prop(Object* parent, const PropKind& k, Vec2 at, float yaw, CityStats& stats) {
    Object* o = Object::Create(k.mesh, parent);
    o->SetLayer(k.layer);
    o->SetPosition({at.x, kKerbHeight, at.y});
    o->SetEulerAngles({0, yaw, 0});
    auto* r = o->AddComponent<MeshRenderer>();
    r->mesh = PropMesh(k.mesh);
    r->SetSharedMaterials({CityMaterial("tinted")});
    auto* box = o->AddComponent<BoxCollider>();
    box->size = k.box;
    // a hair above the pavement: resting on it would press on the joint from the first step
    box->center = {0, k.box.y * 0.5f + 0.03f, 0};
    auto* body = o->AddComponent<Rigidbody>();
    body->mass = k.mass;
    // At 35 % of the height, below the middle, which makes a prop steadier than an even column
    // would be.
    body->SetCenterOfMass({0, k.height * 0.35f, 0});
    // the joint gives way to a hit at the knock-over speed: m v / h at the 50 Hz step
    o->AddComponent<FixedJoint>()->breakForce = k.mass * (k.knockKmh / 3.6f) / 0.02f;
    if (k.resets) o->AddComponent<CityObject>();
    else o->AddComponent<RemoveBrokenObject>();
    ++stats.streetObjects;
    return o;
}

// For the lamp the joint's limit works out at 150 * (35 / 3.6) / 0.02, about 72900; for the cone,
// 4 * (5 / 3.6) / 0.02 is about 278. Raising a mass raises the limit with it, so the knock-over
// speed stays put.
const PropKind lamp{"lamp", 150, 35, 7, {0.3f, 7, 0.3f}, GameLayers::MediumObjects, true};
const PropKind light{"light", 250, 35, 4, {0.4f, 4, 0.4f}, GameLayers::MediumObjects, true};
const PropKind bench{"bench", 60, 20, 0.9f, {1.8f, 0.9f, 0.5f}, GameLayers::SmallObjects, true};
const PropKind hydrant{"hydrant", 90, 20, 0.75f, {0.3f, 0.75f, 0.3f}, GameLayers::SmallObjects, true};
const PropKind sign{"sign", 25, 15, 2.6f, {0.7f, 2.6f, 0.1f}, GameLayers::SmallObjects, true};
const PropKind cone{"cone", 4, 5, 0.7f, {0.4f, 0.7f, 0.4f}, GameLayers::SmallObjects, false};

void StreetObjects(Object* root, const CityLayout& city, CityStats& stats) {
    for (size_t k = 0; k < city.lamps.size(); ++k) {
        // lampFacing runs parallel to lamps and is read without a check, so it needs an entry for
        // every lamp. The minus signs turn the model's -z side, where the arm is, towards the
        // facing.
        Vec2 f = city.lampFacing[k];
        Prop(root, lamp, city.lamps[k], glm::degrees(std::atan2(-f.x, -f.y)), stats);
    }
    for (Vec2 p : city.trafficLights) {
        // The same formula with the light's position as the facing, so the amber side looks away
        // from the city's origin.
        Object* o = Prop(root, light, p, glm::degrees(std::atan2(-p.x, -p.y)), stats);
        // A child of the post, so it goes along when the post is knocked over. It is not made by
        // Prop and so does not count as a street object.
        Object* amber = Object::Create("amber", o);
        amber->SetLayer(GameLayers::MediumObjects);
        auto* r = amber->AddComponent<MeshRenderer>();
        r->mesh = PropMesh("amber");
        r->SetSharedMaterials({CityMaterial("tinted")});
        auto* blink = o->AddComponent<ToggleObjectState>();
        blink->obj = amber;
        blink->interval = 0.5f;
    }
    for (Vec2 p : city.benches) Prop(root, bench, p, 0, stats);
    for (Vec2 p : city.hydrants) Prop(root, hydrant, p, 0, stats);
    for (Vec2 p : city.signs) Prop(root, sign, p, 0, stats);
    for (Vec2 p : city.cones) Prop(root, cone, p, 0, stats);
}

Object* Walls(Object* root) {
    Object* walls = Object::Create("Walls", root);
    struct W { Vec3 at, size; };
    // Colliders without a renderer, so these four are not seen. At 1600 m they overrun the 1500 m
    // square and overlap at the corners, leaving no gap. The southern one stands at the shore
    // line, -745, not at the square's edge.
    for (const W& w : {W{{-kPlayable, 3, 0}, {1, 6, 1600}}, W{{kPlayable, 3, 0}, {1, 6, 1600}},
                       W{{0, 3, kPlayable}, {1600, 6, 1}}, W{{0, 3, -745}, {1600, 6, 1}}}) {
        Object* o = Object::Create("wall", walls);
        o->SetPosition(w.at);
        o->AddComponent<BoxCollider>()->size = w.size;
    }
    // the basin's edges: the quay wall, the ring's barrier and the two ends, seen and solid
    auto concrete = CityMaterial("plaza");
    const float b = kBasinHalf;
    // These boxes frame the water that Roads lays from z = -694 to -668 and between -b and b; move
    // one and the other must follow. Each centre is at half its height, so the boxes stand on y =
    // 0.
    for (const W& w : {W{{0, 0.4f, -668.4f}, {2 * b, 0.8f, 0.8f}}, W{{0, 0.5f, -694}, {2 * b, 1, 0.6f}},
                       W{{-b, 0.4f, -681}, {0.8f, 0.8f, 26}}, W{{b, 0.4f, -681}, {0.8f, 0.8f, 26}}}) {
        Object* o = Object::Create("basin edge", walls);
        // Picks out the ring's barrier at z = -694, the only one of the four that belongs to the
        // road layer; the rest keep layer 0.
        o->SetLayer(w.at.z < -690 ? GameLayers::Road : 0);
        o->SetPosition(w.at);
        o->AddComponent<BoxCollider>()->size = w.size;
        auto* r = o->AddComponent<MeshRenderer>();
        r->mesh = Mesh::CreateBox(w.size);
        r->SetSharedMaterials({concrete});
    }
    return walls;
}

// Each lane becomes a closed loop of way points. made mirrors city.lanes index for index, because
// spawn points name their way point by loop and index.
Object* Lanes(Object* root, const CityLayout& city, CityStats& stats) {
    Object* lanes = Object::Create("Lanes", root);
    std::vector<std::vector<Object*>> made;
    for (size_t l = 0; l < city.lanes.size(); ++l) {
        Object* loop = Object::Create("lane_" + std::to_string(l), lanes);
        std::vector<Object*> pts;
        for (size_t k = 0; k < city.lanes[l].points.size(); ++k) {
            Vec2 p = city.lanes[l].points[k];
            Object* w = Object::Create(std::to_string(k), loop);
            w->SetPosition({p.x, 0.3f, p.y});
            w->AddComponent<WayPoint>();
            pts.push_back(w);
        }
        // A second pass, as every point must exist before it can be linked or looked at. The
        // remainder joins the last point back to the first.
        for (size_t k = 0; k < pts.size(); ++k) {
            pts[k]->GetComponent<WayPoint>()->nextWayPoint = pts[(k + 1) % pts.size()];
            pts[k]->LookAt(pts[(k + 1) % pts.size()]->Position());
        }
        // Counted before the move below, which empties pts.
        stats.wayPoints += int(pts.size());
        made.push_back(std::move(pts));
    }
    auto* spawns = Object::Create("TrafficSpawnPoints", root)->AddComponent<TrafficSpawnPoints>();
    for (const SpawnPoint& s : city.spawns)
        spawns->points.push_back(made[size_t(s.loop)][size_t(s.index)]->GetComponent<WayPoint>());
    // This is an index into points, so the spawns have to be pushed in the layout's order with
    // none left out.
    spawns->highwayPointsStartIndex = city.highwayPointsStartIndex;
    stats.spawnPoints = int(spawns->points.size());
    return lanes;
}

} // namespace

// Makes one switched-off example of each prop and a fence panel, sharing the cached meshes with
// the real props. The result is the holder, with the templates as its direct children.
Object* MakePlantingTemplates(Object* parent) {
    Object* holder = Object::Create("PlantTemplates", parent);
    // what they look like only: a planted copy has no joint to pull it back to the origin
    for (const PropKind* k : {&lamp, &light, &bench, &hydrant, &sign, &cone}) {
        Object* o = Object::Create(k->mesh, holder);
        o->SetLayer(k->layer);
        auto* r = o->AddComponent<MeshRenderer>();
        r->mesh = PropMesh(k->mesh);
        r->SetSharedMaterials({CityMaterial("tinted")});
    }
    // a fence panel, 3 m long; the next panel joins at its far end
    Object* fence = Object::Create("1_fence", holder);
    fence->SetLayer(GameLayers::SmallObjects);
    ChunkMesh panel;
    Color grey(0.5f, 0.5f, 0.48f, 1);
    // With centre 1.5 and half length 1.5 the panel runs from z = 0 to 3, so its origin is at the
    // near end and "next" marks the far one.
    panel.Box("tinted", "tinted", {0, 1.5f}, {0.05f, 1.5f}, 0, 1.1f, grey);
    std::vector<std::string> names;
    auto* r = fence->AddComponent<MeshRenderer>();
    r->mesh = panel.Build("prop fence", names);
    r->SetSharedMaterials({CityMaterial("tinted")});
    Object::Create("next", fence)->SetLocalPosition({0, 0, 3});
    // Done last, when all templates are in place. Only direct children are switched off; the
    // holder and the "next" marker keep their own state.
    for (int k = 0; k < holder->ChildCount(); ++k) holder->GetChild(k)->SetActive(false);
    return holder;
}

// With streetObjects false the props are left out, but ground, buildings, walls and lanes are the
// same.
CityObjects BuildCityWorld(bool streetObjects) {
    const CityLayout& city = CityLayout::Get();
    CityObjects out;
    out.root = Object::Create("City");
    Chunks chunks;
    Roads(chunks, city);
    Buildings(chunks, city);
    Trees(chunks, city);

    const CitySurfaces& surf = CitySurfaces::Get();
    // The numbers index triangleMaterialList below, so both must keep the same order: dirt is 3,
    // which is surf.offroad. Names missing here, such as water, marking and yellow, give no
    // collision triangles, so paint 1.5 cm above the asphalt is not felt as a step.
    const std::map<std::string, std::uint16_t> grounds = {
        {"asphalt", 0}, {"plaza", 0}, {"pavement", 0}, {"grass", 1}, {"sand", 2}, {"dirt", 3}, {"oil", 4}};
    out.root->AddComponent<GroundSurfaces>()->table = CitySurfaceTable();
    std::map<int, LayerStats> layers;
    for (auto& [key, mesh] : chunks.meshes) {
        auto [chunk, layer] = key;
        Object* o = Object::Create("chunk_" + std::to_string(chunk) + "_" + std::to_string(layer), out.root);
        o->SetLayer(layer);
        std::vector<std::string> names;
        // Build fills names in sub-mesh order, and mats must be filled in that order or the
        // textures would land on the wrong surfaces.
        auto built = mesh.Build(o->Name(), names);
        auto* r = o->AddComponent<MeshRenderer>();
        r->mesh = built;
        std::vector<std::shared_ptr<Material>> mats;
        for (auto& n : names) mats.push_back(CityMaterial(n));
        r->SetSharedMaterials(mats);
        LayerStats& ls = layers[layer];
        ls.layer = layer;
        ++ls.meshes;
        ls.vertices += built->VertexCount();
        ls.triangles += mesh.Triangles();
        // One draw call for each material in the bucket.
        ls.drawCalls += int(names.size());
        if (layer == GameLayers::Road) {
            auto* col = o->AddComponent<MeshCollider>();
            mesh.Collect(col->vertices, col->indices, col->triangleMaterials, grounds);
            col->triangleMaterialList = {surf.track, surf.grass, surf.sand, surf.offroad, surf.oil};
            col->material = surf.track;
            ++out.stats.colliders;
        }
    }
    for (auto& [_, ls] : layers) out.stats.layers.push_back(ls);
    // one or two boxes a building, on its layer; a box per tree trunk
    Object* solids = Object::Create("Solids", out.root);
    for (const Plot& p : city.plots) {
        Object* o = Object::Create("building", solids);
        o->SetLayer(p.layer);
        // Centred at half its height so that it stands on y = 0: a 20 m plot is solid from 0 to
        // 20.
        o->SetPosition({p.center.x, p.height * 0.5f, p.center.y});
        o->AddComponent<BoxCollider>()->size = {p.half.x * 2, p.height, p.half.y * 2};
        ++out.stats.colliders;
    }
    {
        Object* planter = Object::Create("roundabout planter", solids);
        planter->SetPosition({kRoundabout.x, 0.6f, kRoundabout.y});
        planter->AddComponent<BoxCollider>()->size = {5, 1.2f, 5};
        auto* r = planter->AddComponent<MeshRenderer>();
        r->mesh = Mesh::CreateBox({5, 1.2f, 5});
        r->SetSharedMaterials({CityMaterial("plaza")});
        ++out.stats.colliders;
    }
    for (Vec2 t : city.trees) {
        Object* o = Object::Create("trunk", solids);
        o->SetLayer(GameLayers::Trees);
        o->SetPosition({t.x, 1.5f, t.y});
        // The same box for every tree, whatever its drawn size. The crown is not solid.
        o->AddComponent<BoxCollider>()->size = {0.4f, 3, 0.4f};
        ++out.stats.colliders;
    }
    Walls(out.root);
    AddBackdrop(out.root);
    if (streetObjects) StreetObjects(Object::Create("StreetObjects", out.root), city, out.stats);
    out.lanes = Lanes(out.root, city, out.stats);
    out.playerStart = Object::Create("PlayerStart", out.root);
    // 3 cm above the asphalt's 0.02, so the start does not lie in the road surface.
    out.playerStart->SetPosition({city.start.x, 0.05f, city.start.y});
    return out;
}

// The totals cover the chunk meshes only. Props, walls and backdrop add nothing to triangles or
// draw calls; props show up just as a number of street objects.
std::string FormatCityStats(const CityStats& s) {
    std::ostringstream o;
    o << "layer                meshes vertices triangles drawCalls\n";
    int dc = 0, tri = 0;
    for (const LayerStats& l : s.layers) {
        char line[128];
        // snprintf cuts a row that is too long instead of writing past line. With a name of up to
        // 16 letters a row takes about 56 characters.
        std::snprintf(line, sizeof line, "%2d %-16s %6d %8d %9d %9d\n", l.layer, LayerMask::LayerToName(l.layer).c_str(),
                      l.meshes, l.vertices, l.triangles, l.drawCalls);
        o << line;
        dc += l.drawCalls;
        tri += l.triangles;
    }
    o << "static total: " << tri << " triangles, " << dc << " draw calls; street objects " << s.streetObjects
      << "; way points " << s.wayPoints << "; spawn points " << s.spawnPoints << "; colliders " << s.colliders << "\n";
    return o.str();
}

} // namespace content::city
