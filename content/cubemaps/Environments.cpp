#include "content/cubemaps/Environments.h"

#include "content/common/Raster.h"
#include "content/common/Rng.h"
#include "engine/core/Resources.h"
#include "engine/render/CubeMap.h"

#include <algorithm>
#include <cmath>

namespace content {
using engine::Color;
using engine::Vec3;

namespace {
constexpr float kPi = 3.14159265f;
constexpr uint64_t kSkylineFamily = 0x43554245ull; // "CUBE"

Vec3 Mix(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }
float Smooth(float e0, float e1, float x) { return glm::smoothstep(e0, e1, x); }

// Coverage of an axis-aligned rectangle on a plane with a soft edge `edge` metres wide.
float SoftRect(float u, float v, float u0, float u1, float v0, float v1, float edge) {
    float du = std::max(u0 - u, u - u1), dv = std::max(v0 - v, v - v1);
    float outside = std::max(du, dv);
    return 1.f - Smooth(-edge, edge, outside);
}

// Where a ray from `eye` leaves an axis-aligned room, and which wall it meets:
// 0/1 = -x/+x wall, 2 = floor, 3 = ceiling, 4/5 = -z/+z wall.
struct RoomHit {
    Vec3 p;
    int wall;
    float distance;
};
RoomHit HitRoom(const Vec3& eye, const Vec3& d, const Vec3& lo, const Vec3& hi) {
    float best = 1e9f;
    int wall = 2;
    for (int axis = 0; axis < 3; ++axis) {
        if (std::abs(d[axis]) < 1e-6f) continue;
        float plane = d[axis] > 0 ? hi[axis] : lo[axis];
        float t = (plane - eye[axis]) / d[axis];
        if (t > 0 && t < best) {
            best = t;
            int neg = axis == 0 ? 0 : axis == 1 ? 2 : 4;
            wall = neg + (d[axis] > 0 ? 1 : 0);
        }
    }
    return {eye + d * best, wall, best};
}

// --- garage: a charcoal studio; long softboxes overhead and a light panel along each side ---
const Vec3 kGarageEye(0, 0.8f, 0), kGarageLo(-6, 0, -9), kGarageHi(6, 3.6f, 9);

Vec3 GarageLights(const RoomHit& h) {
    const Vec3 white(0.97f, 0.98f, 1.f);
    float glow = 0.f, box = 0.f;
    if (h.wall == 3) {
        for (float x : {-2.1f, -0.7f, 0.7f, 2.1f}) {
            box = std::max(box, SoftRect(h.p.x, h.p.z, x - 0.3f, x + 0.3f, -4.5f, 4.5f, 0.05f));
            float dx = std::max(std::abs(h.p.x - x) - 0.3f, 0.f), dz = std::max(std::abs(h.p.z) - 4.5f, 0.f);
            glow += 0.05f * std::exp(-std::sqrt(dx * dx + dz * dz) / 0.5f);
        }
    } else if (h.wall <= 1) {
        box = SoftRect(h.p.z, h.p.y, -4.f, 4.f, 1.15f, 1.85f, 0.06f) * 0.9f;
        float dy = std::max(std::abs(h.p.y - 1.5f) - 0.35f, 0.f), dz = std::max(std::abs(h.p.z) - 4.f, 0.f);
        glow += 0.06f * std::exp(-std::sqrt(dy * dy + dz * dz) / 0.6f);
    }
    return white * box + Vec3(glow);
}

Vec3 GarageRadiance(const Vec3& d) {
    RoomHit h = HitRoom(kGarageEye, d, kGarageLo, kGarageHi);
    Vec3 c;
    switch (h.wall) {
    case 2: { // concrete floor with a dull sheen of the lights
        float n = Fbm(engine::Vec2(h.p.x, h.p.z) * 0.7f, kSkylineFamily ^ 7u, 3);
        c = Vec3(0.085f, 0.088f, 0.095f) * (0.8f + 0.4f * n);
        Vec3 m(d.x, -d.y, d.z);
        RoomHit up = HitRoom(h.p, m, kGarageLo, kGarageHi);
        c += 0.12f * GarageLights(up) * std::exp(-up.distance * 0.05f);
        break;
    }
    case 3: c = Vec3(0.06f, 0.062f, 0.068f); break;
    default: { // walls darken towards the floor
        float t = std::clamp(h.p.y / kGarageHi.y, 0.f, 1.f);
        c = Mix(Vec3(0.1f, 0.1f, 0.11f), Vec3(0.17f, 0.17f, 0.185f), t);
        break;
    }
    }
    return c + GarageLights(h);
}

// --- showroom: pale walls, a grid of downlights, a glass wall ahead and a glossy floor ---
const Vec3 kShowEye(0, 0.8f, 0), kShowLo(-12, 0, -14), kShowHi(12, 5, 14);

Vec3 ShowroomWalls(const RoomHit& h, const Vec3& d) {
    if (h.wall == 3) { // ceiling with downlights every 2.5 m
        float gx = h.p.x / 2.5f - std::round(h.p.x / 2.5f), gz = h.p.z / 2.5f - std::round(h.p.z / 2.5f);
        float r = std::sqrt(gx * gx + gz * gz) * 2.5f;
        float lamp = 1.f - Smooth(0.14f, 0.22f, r);
        float halo = 0.12f * std::exp(-r / 0.35f);
        return Vec3(0.72f, 0.72f, 0.7f) * (1.f - lamp) + Vec3(1.f, 0.98f, 0.93f) * lamp + Vec3(halo);
    }
    if (h.wall == 5) { // the window wall: panes of bright daylight between mullions
        float mx = std::abs(h.p.x / 2.f - std::round(h.p.x / 2.f)) * 2.f;
        bool frame = mx < 0.05f || std::abs(h.p.y - 3.2f) < 0.05f || h.p.y < 0.35f || h.p.y > 4.6f;
        if (frame) return Vec3(0.3f, 0.31f, 0.33f);
        float t = std::clamp((h.p.y - 0.35f) / 4.25f, 0.f, 1.f);
        Vec3 outside = Mix(Vec3(0.78f, 0.84f, 0.86f), Vec3(0.92f, 0.96f, 1.f), t);
        // Trees and buildings across the street show low in the glass.
        float skyline = 1.1f + 0.5f * std::abs(std::sin(h.p.x * 0.9f)) * (0.6f + 0.4f * std::sin(h.p.x * 2.3f));
        if (h.p.y < skyline) outside = Vec3(0.55f, 0.6f, 0.58f);
        return outside;
    }
    float t = std::clamp(h.p.y / kShowHi.y, 0.f, 1.f);
    Vec3 wall = Mix(Vec3(0.7f, 0.68f, 0.65f), Vec3(0.86f, 0.85f, 0.82f), t);
    // A darker skirting band and light falling on the wall under each downlight.
    if (h.p.y < 0.15f) wall = Vec3(0.35f, 0.34f, 0.33f);
    float along = h.wall <= 1 ? h.p.z : h.p.x;
    float spot = std::abs(along / 2.5f - std::round(along / 2.5f)) * 2.5f;
    wall += Vec3(0.08f) * std::exp(-spot * spot / 0.2f) * Smooth(1.5f, 4.5f, h.p.y);
    (void)d;
    return wall;
}

Vec3 ShowroomRadiance(const Vec3& d) {
    RoomHit h = HitRoom(kShowEye, d, kShowLo, kShowHi);
    if (h.wall != 2) return ShowroomWalls(h, d);
    // Polished tiles with thin joints, mirroring the room.
    float jx = std::abs(h.p.x - std::round(h.p.x)), jz = std::abs(h.p.z - std::round(h.p.z));
    Vec3 tile = (jx < 0.012f || jz < 0.012f) ? Vec3(0.32f) : Vec3(0.5f, 0.5f, 0.51f);
    Vec3 m(d.x, -d.y, d.z);
    RoomHit up = HitRoom(h.p, m, kShowLo, kShowHi);
    float gloss = 0.2f + 0.25f * std::pow(1.f - std::abs(d.y), 4.f); // shinier at grazing angles
    return tile * (1.f - gloss) + ShowroomWalls(up, m) * gloss;
}

// --- city: sky, sun and clouds over a seeded skyline and asphalt ---
const Vec3 kSunDir = glm::normalize(Vec3(-0.45f, 0.42f, 0.78f));
constexpr int kSkylineSlots = 180;

float Hash01(uint64_t seed, uint64_t n) { return float(SplitMix64(seed ^ SplitMix64(n)) >> 40) * (1.f / 16777216.f); }

Vec3 Sky(const Vec3& d) {
    float up = std::max(d.y, 0.f);
    Vec3 c = Mix(Vec3(0.74f, 0.81f, 0.9f), Vec3(0.2f, 0.4f, 0.76f), 1.f - std::pow(1.f - up, 3.f));
    float s = std::max(glm::dot(d, kSunDir), 0.f);
    c += Vec3(1.f, 0.9f, 0.7f) * (0.22f * std::pow(s, 8.f) + 0.5f * std::pow(s, 90.f));
    // Clouds: fractal noise on a plane overhead, thinning towards the horizon.
    if (d.y > 0.01f) {
        engine::Vec2 uv(d.x / (d.y + 0.12f), d.z / (d.y + 0.12f));
        float n = Fbm(uv * 0.9f + engine::Vec2(3.1f, 7.7f), ContentSeed(kSkylineFamily, 1, 1), 5);
        float cover = Smooth(0.52f, 0.72f, n) * Smooth(0.02f, 0.2f, d.y);
        Vec3 cloud = Mix(Vec3(0.7f, 0.72f, 0.76f), Vec3(1.f, 0.98f, 0.95f), 0.4f + 0.6f * std::pow(s, 4.f));
        c = Mix(c, cloud, cover * 0.85f);
    }
    float disc = Smooth(std::cos(glm::radians(2.2f)), std::cos(glm::radians(1.6f)), glm::dot(d, kSunDir));
    return Mix(c, Vec3(1.f, 0.98f, 0.9f), disc);
}

Vec3 CityRadiance(const Vec3& d) {
    uint64_t seed = ContentSeed(kSkylineFamily, 3, 1);
    Vec3 haze(0.62f, 0.66f, 0.7f);
    if (d.y < 0.f) {
        // Asphalt seen from a driver's height, fading into haze far away.
        float t = 1.2f / std::max(-d.y, 1e-3f);
        Vec3 p = d * t;
        float n = Fbm(engine::Vec2(p.x, p.z) * 0.35f, seed ^ 0x55u, 3);
        Vec3 ground = Vec3(0.2f, 0.2f, 0.21f) * (0.8f + 0.4f * n);
        return Mix(ground, haze, Smooth(20.f, 400.f, t));
    }
    float az = std::atan2(d.x, d.z);
    float f = (az + kPi) / (2.f * kPi) * float(kSkylineSlots);
    int slot = int(std::floor(f)) % kSkylineSlots;
    float within = f - std::floor(f);
    // Two rows of towers: tall ones in front of a lower, paler far band.
    float hNear = 0.02f + 0.16f * std::pow(Hash01(seed, uint64_t(slot)), 2.2f);
    int far = int(std::floor(f * 0.5f + 0.37f)) % (kSkylineSlots / 2);
    float hFar = 0.03f + 0.05f * Hash01(seed ^ 0xFAu, uint64_t(far));
    bool gap = Hash01(seed ^ 0x6Au, uint64_t(slot)) < 0.18f || within < 0.06f;
    float e = d.y / std::sqrt(std::max(1.f - d.y * d.y, 1e-6f)); // tangent of the elevation
    if (!gap && e < hNear) {
        float shade = 0.26f + 0.12f * Hash01(seed ^ 0x5Cu, uint64_t(slot));
        Vec3 c(shade * 0.95f, shade, shade * 1.1f);
        // Sunlit faces on the sun's side.
        if (std::sin(az - std::atan2(kSunDir.x, kSunDir.z)) * (within - 0.5f) < 0.f) c *= 1.25f;
        int wx = int(within * 6.f), wy = int(e * 180.f);
        if ((wx & 1) && (wy & 1) && Hash01(seed, uint64_t(slot * 1000 + wy * 7 + wx)) < 0.35f) c += Vec3(0.12f, 0.1f, 0.06f);
        return Mix(c, haze, 0.25f);
    }
    if (e < hFar) return Mix(Vec3(0.45f, 0.5f, 0.58f), haze, 0.45f);
    return Mix(Sky(d), haze, Smooth(0.06f, 0.f, d.y) * 0.5f);
}

Color ToColor(const Vec3& c) {
    return Color(std::clamp(c.x, 0.f, 1.f), std::clamp(c.y, 0.f, 1.f), std::clamp(c.z, 0.f, 1.f), 1.f);
}
} // namespace

Color EnvironmentRadiance(Environment env, const Vec3& dir) {
    Vec3 d = glm::normalize(dir);
    switch (env) {
    case Environment::Garage: return ToColor(GarageRadiance(d));
    case Environment::Showroom: return ToColor(ShowroomRadiance(d));
    case Environment::City: return ToColor(CityRadiance(d));
    }
    return Color::Black();
}

std::shared_ptr<engine::CubeMap> MakeEnvironmentCube(Environment env, int size) {
    auto cube = engine::CubeMap::FromFunction(size, [env](const Vec3& d) { return EnvironmentRadiance(env, d); });
    cube->SetFilter(engine::FilterMode::Trilinear);
    return cube;
}

bool EnvironmentOfScene(const std::string& scene, Environment& env) {
    if (scene == "garage") env = Environment::Garage;
    else if (scene == "autoshow") env = Environment::Showroom;
    else if (scene == "city") env = Environment::City;
    else return false;
    return true;
}

void RegisterEnvironmentResources() {
    engine::Resources::Register("Cubemaps/", [](const std::string& path) -> std::shared_ptr<engine::Resource> {
        Environment env;
        std::string scene = path.substr(9);
        if (!EnvironmentOfScene(scene, env)) return nullptr;
        auto cube = MakeEnvironmentCube(env);
        cube->name = scene;
        return cube;
    });
}

} // namespace content
