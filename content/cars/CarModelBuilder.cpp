/*
 * Turns a catalogue entry into a finished car object tree and offers it to the resource system
 * under "Cars/" plus the id. MakeCarTemplate derives a body surface from the model's data, takes
 * the part meshes from it and hangs them under "car_body", with interchangeable parts as numbered
 * siblings. Wheels, ground glow, AI points and cameras are separate children of the root. Physics,
 * layer and floor alignment come last because they work on the finished tree. Left is negative x,
 * y is up, z points to the nose, and the origin lies midway between the axles.
 */
#include "content/cars/CarModelBuilder.h"

#include "content/cars/CarAssembly.h"

#include "content/cars/BodySurface.h"
#include "content/cars/CarBodyMeshes.h"
#include "content/cars/RivalMaterial.h"
#include "content/carimages/CarPictures.h"
#include "content/cubemaps/Environments.h"
#include "content/labels/NameLabel.h"
#include "content/common/ObjectHelpers.h"
#include "content/common/Rng.h"
#include "content/tips/ExhaustTipModels.h"
#include "content/tips/ExhaustTipTable.h"
#include "content/vinyls/VinylLibrary.h"
#include "content/wheels/WheelModels.h"
#include "engine/core/Resources.h"
#include "engine/render/LensFlare.h"

#include <string>

namespace content {
using engine::Mat4;
using engine::Object;
using engine::Vec3;

namespace {
void Flare(Object* parent, const std::string& name, Vec3 pos, engine::Color c) {
    Object* o = Child(parent, name, pos);
    auto* f = o->AddComponent<engine::LensFlare>();
    f->color = c;
}

// Makes one child per variant, named prefix plus number, so the third front bumper is "bumperF2".
// `extra` runs after the mesh is attached and gets the variant's own object, so what it hangs
// there belongs to that variant alone.
void Variants(Object* body, const std::string& group, const std::string& prefix, int count, MaterialSet& mats,
              const std::function<MeshBuilder(int)>& make, const std::function<void(Object*, int)>& extra = nullptr) {
    Object* g = Child(body, group);
    for (int n = 0; n < count; ++n) {
        Object* v = Child(g, prefix + std::to_string(n));
        AddRenderer(v, make(n), mats);
        if (extra) extra(v, n);
    }
}

// Stock pipes of exhaust n: chrome tubes at the mouth points, one flame point per pipe.
void StockExhaust(Object* exhaust, const CarBodyMeshes& meshes, int n, int pipes, MaterialSet& mats) {
    MeshBuilder b;
    int sub = b.Sub("chrome");
    // Exhaust 0 has the model's own pipe count; later ones swap single for twin in a wider tube.
    // With pipes = 1 the choices are one tube of 0.032, then two of 0.04; with pipes = 2 they are
    // two, then one.
    int count = n == 0 ? pipes : (pipes == 1 ? 2 : 1);
    float r = n == 0 ? 0.032f : 0.04f;
    for (int p = 0; p < count; ++p) {
        Vec3 m = meshes.ExhaustPoint(p, count);
        b.Tube(sub, glm::translate(Mat4(1.f), m + Vec3(0, 0, 0.12f)) * glm::rotate(Mat4(1.f), glm::radians(180.f), Vec3(0, 1, 0)),
               r, 0.14f, 14, false);
        Child(exhaust, "flamePivot" + std::to_string(p), m + Vec3(0, 0, -0.03f));
    }
    AddRenderer(exhaust, b, mats);
}

// Builds a wheel as two holders, each with an inner object of the same name that carries the
// meshes. With brake and wheel apart, rim and tyre can spin without taking the brake along.
void Wheel(Object* root, const std::string& name, Vec3 pos, bool left, const CarModelData& m, MaterialSet& mats,
           const RimDesign& design) {
    Object* w = Child(root, name, pos);
    Object* brakeHolder = Child(w, "brake");
    Object* wheelHolder = Child(w, "wheel");
    Object* brake = Child(brakeHolder, "brake");
    Object* wheel = Child(wheelHolder, "wheel");
    MeshBuilder face, lip, nuts, tyre, disc;
    BuildRim(design, face, lip, nuts);
    BuildTyre(kRimBeadRadius17, tyre);
    AddRenderer(wheel, face, mats);
    AddRenderer(Child(wheel, "lip"), lip, mats);
    AddRenderer(Child(wheel, "tyre"), tyre, mats);
    AddRenderer(Child(wheel, "nuts"), nuts, mats);
    int dsub = disc.Sub("brake_disc");
    disc.Lathe(dsub, Mat4(1.f), {{0.012f, 0.05f}, {0.012f, 0.17f}, {-0.012f, 0.17f}, {-0.012f, 0.05f}}, 28);
    disc.Box(disc.Sub("brakes_stock"), glm::translate(Mat4(1.f), Vec3(0, 0.145f, -0.03f)), {0.05f, 0.06f, 0.12f});
    AddRenderer(brake, disc, mats);
    // Right wheels face the other way: the rim's face is modelled outboard on the left.
    if (!left) {
        // The half turn sits on the holders, which leaves the inner objects' own rotation free and
        // keeps lip, tyre and nuts aligned with the rim.
        wheelHolder->SetLocalEulerAngles({0, 180, 0});
        brakeHolder->SetLocalEulerAngles({0, 180, 0});
    }
    (void)m;
}

void Quad(MeshBuilder& b, int sub, float x0, float x1, float z0, float z1, float y) {
    Vec3 n(0, 1, 0);
    b.Quad(sub, b.Vertex({x0, y, z0}, n, {0, 0}), b.Vertex({x1, y, z0}, n, {1, 0}), b.Vertex({x1, y, z1}, n, {1, 1}),
           b.Vertex({x0, y, z1}, n, {0, 1}), n);
}
} // namespace

void AttachPhysics(Object& root, const CarModelData& model) {
    AttachVehicle(root, model);
    AttachCarComponents(root, model);
}

std::unique_ptr<Object> MakeCarTemplate(std::string_view id) {
    const CarModelData* model = FindCarModel(id);
    if (!model) return nullptr;
    const CarModelData& m = *model;
    BodySurface surface(m);
    CarBodyMeshes meshes(surface);
    MaterialSet mats(m.defaultColor);
    auto root = Object::CreateTemplate(m.id);
    Object* body = Child(root.get(), "car_body");

    AddRenderer(Child(body, "body"), meshes.Body(), mats);
    AddRenderer(Child(body, "windows"), meshes.Windows(), mats);
    AddRenderer(Child(body, "interior"), meshes.Interior(), mats);
    AddRenderer(Child(body, "trim"), meshes.Trim(), mats);
    AddRenderer(Child(body, "mirrors"), meshes.Mirrors(), mats);
    if (surface.Roadster()) AddRenderer(Child(body, "windscreenFrame"), meshes.WindscreenFrame(), mats);
    Object* lamps = Child(body, "lamps");
    // HeadLamps and BrakeLamps fill these with lamp positions while making their meshes, so both
    // calls must come before the flare loops.
    std::vector<Vec3> heads, stops;
    AddRenderer(Child(lamps, "headLamps"), meshes.HeadLamps(heads), mats);
    AddRenderer(Child(lamps, "brakeLamps"), meshes.BrakeLamps(stops), mats);
    for (Vec3 p : heads) Flare(lamps, "light", p, engine::Color::White());
    for (Vec3 p : stops) Flare(lamps, "stop", p, engine::Color(1, 0.1f, 0.1f, 1));

    Variants(body, "frontBumpers", "bumperF", m.frontBumpers, mats, [&](int n) { return meshes.FrontBumper(n); });
    // The length of this list sets the number of rear bumpers, and an empty entry n means that
    // bumper n takes no tips.
    const auto& tips = ExhaustTipsOf(m.id);
    Variants(body, "rearBumpers", "bumperR", int(tips.size()), mats, [&](int n) { return meshes.RearBumper(n); },
             [&](Object* bumper, int n) {
                 // Stock pipes go on each rear bumper, whether or not it takes tips; the tip
                 // pivots are added beside them.
                 Object* ex = Child(bumper, "exhausts");
                 for (int e = 0; e < m.stockExhausts; ++e)
                     StockExhaust(Child(ex, "exhaust" + std::to_string(e)), meshes, e, m.pipesPerExhaust, mats);
                 if (!tips[size_t(n)].empty())
                     for (int t = 0; t < m.tipMounts; ++t) {
                         // Tip models run along their local +z; the mount turns them to face rearward.
                         Object* pivot = Child(ex, "exhaustTipPivot" + std::to_string(t), meshes.TipMount(t, m.tipMounts));
                         pivot->SetLocalEulerAngles({0, 180, 0});
                     }
             });
    Variants(body, "skirts", "skirt", m.skirts, mats, [&](int n) { return meshes.Skirt(n); });
    Variants(body, "wings", "wing", m.wings, mats, [&](int n) { return meshes.Wing(n); });
    Variants(body, "hoods", "hood", m.hoods, mats, [&](int n) { return meshes.Hood(n); });
    AddRenderer(Child(body, "cagerace"), meshes.Cage(), mats);

    // Wheels and pivots.
    float track = 0.86f * m.width * 0.5f;
    // The axles lie half a wheelbase either side of the origin. With a 2.6 m wheelbase and a width
    // of 1.735 m, the wheel centres are at z = ±1.3 and x = ±0.746, inside the body's half width
    // of 0.868.
    float zf = m.wheelbase * 0.5f, zr = -zf, y = m.wheelRadius;
    // The seed is made from constants and the model's index, with no clock or shared generator, so
    // a model keeps its stock rim from one build to the next. The draw starts at 1, which leaves
    // design 0 out.
    Pcg32 rng(ContentSeed(0x57484C, uint64_t(m.index), 1));
    RimDesign stock = RimDesignOf(rng.Int(1, kWheelsPerSet - 1));
    const char* names[4] = {"wfl", "wfr", "wrl", "wrr"};
    Vec3 pos[4] = {{-track, y, zf}, {track, y, zf}, {-track, y, zr}, {track, y, zr}};
    // Even indices are the left side; names and positions must keep this order, or rims would face
    // inward.
    for (int i = 0; i < 4; ++i) Wheel(root.get(), names[i], pos[i], i % 2 == 0, m, mats, stock);
    // Bare markers at the wheel centres. They are direct children of the root like the wheels, so
    // the floor step shifts both by the same amount.
    for (int i = 0; i < 4; ++i) Child(root.get(), std::string(names[i]) + "Piv", pos[i]);

    // Neon strips and the ground shadow.
    Object* ns = Child(root.get(), "neonAndShadow");
    {
        MeshBuilder sh;
        int sub = sh.Sub("shadow_blob");
        float hw = m.width * 0.5f + 0.3f, hl = m.length * 0.5f + 0.3f;
        // The origin follows the axles and need not be the body's middle, so shadow and glow are
        // centred between nose and tail instead.
        float zc = 0.5f * (surface.NoseZ() + surface.TailZ());
        // The shadow lies 1 cm up and the glow pads 1.5 cm, so the two do not share a plane and
        // flicker.
        Quad(sh, sub, -hw, hw, zc - hl, zc + hl, 0.01f);
        AddRenderer(Child(ns, "shadow"), sh, mats);
        // Glow pads under the sills and the bumpers, given as half sizes: they spill a little
        // past the body, as light from strips under the car does.
        float hx = m.width * 0.5f, hz = m.length * 0.5f;
        struct Strip { Vec3 c; float w, l; } strips[4] = {
            {{-hx + 0.1f, 0.015f, zc}, 0.35f, hz * 0.85f}, {{hx - 0.1f, 0.015f, zc}, 0.35f, hz * 0.85f},
            {{0, 0.015f, zc + hz - 0.25f}, hx * 0.8f, 0.35f}, {{0, 0.015f, zc - hz + 0.25f}, hx * 0.8f, 0.35f}};
        for (int n = 0; n < 4; ++n) {
            Object* strip = Child(ns, "neon" + std::to_string(n));
            MeshBuilder g;
            int gs = g.Sub("neon_glow");
            // The pad is built round its own origin and the child's position carries it into
            // place. For a 4.335 m car a side pad has a half length of 2.1675 × 0.85 = 1.84 m.
            Quad(g, gs, -strips[n].w, strips[n].w, -strips[n].l, strips[n].l, 0.f);
            AddRenderer(Child(strip, "neon", strips[n].c), g, mats);
        }
    }
    Object* ai = Child(root.get(), "pointsForAI");
    float hw = m.width * 0.5f;
    Child(ai, "FL", {-hw, 0.5f, surface.NoseZ()});
    Child(ai, "FR", {hw, 0.5f, surface.NoseZ()});
    Child(ai, "RL", {-hw, 0.5f, surface.TailZ()});
    Child(ai, "RR", {hw, 0.5f, surface.TailZ()});
    Object* cams = Child(root.get(), "CameraPositions");
    Child(cams, "Hood", meshes.HoodCameraPoint());
    Child(cams, "Bumper", meshes.BumperCameraPoint());

    // The layer is set after physics so that any object added there receives it too, and the floor
    // step moves just the children that exist by then.
    AttachPhysics(*root, m);
    SetLayerRecursive(root.get(), kPlayerCarLayer);
    SetCarPositionToFloor(*root);
    return root;
}

void SetCarPositionToFloor(Object& root, float floorY) {
    // Without the physics world the floor is the plane y = floorY: the lowest tyre touches it.
    float lowest = 1e9f;
    // Missing wheels are skipped. The local height counts as height over the root, which holds
    // while the wheels are its direct children.
    for (const char* w : {"wfl", "wfr", "wrl", "wrr"})
        if (Object* o = root.Find(w)) lowest = std::min(lowest, o->LocalPosition().y - kTyreRadius);
    // No wheel was found, so there is nothing to align and the tree stays as it was.
    if (lowest > 1e8f) return;
    // Positive when the car hangs too high, negative when it is sunk: a tyre bottom at -0.02 with
    // the floor at 0 gives -0.02, which raises the children by 2 cm.
    float drop = lowest - floorY;
    for (const auto& c : root.Children())
        if (c->Name() != "neonAndShadow") c->SetLocalPosition(c->LocalPosition() - Vec3(0, drop, 0));
}

void RegisterCarContent() {
    RegisterVinylResources();
    RegisterWheelResources();
    RegisterExhaustTipResources();
    RegisterEnvironmentResources();
    RegisterRivalMaterialResource();
    RegisterNameLabelResource();
    RegisterCarImageResources();
    engine::Resources::Register("Cars/", [](const std::string& path) -> std::shared_ptr<engine::Resource> {
        // Strips the five characters of "Cars/", so the number must follow any change of that
        // prefix. Each call builds a new tree.
        auto root = MakeCarTemplate(std::string_view(path).substr(5));
        if (!root) return nullptr;
        return std::make_shared<engine::ObjectTemplate>(std::move(root));
    });
}

} // namespace content
