/*
 * Builds a toy car out of boxes and looks up the colours that the paint tests then check. Build
 * creates the objects and components and returns raw pointers into the tree, so the root object
 * must outlive the returned struct. Wire connects those components and lets them search the
 * finished tree, so it comes after Build. The lookups go by material name, which makes the names
 * given here part of what the tests rely on.
 */
#include "CarTree.h"

#include <cmath>

using namespace engine;

// Compares whole lines, so a caller gives the setter's name, a space and the number, as in
// "SetWheels rear 5".
bool FakeTuning::Called(const std::string& line) const {
    for (auto& c : calls)
        if (c == line) return true;
    return false;
}

MeshRenderer* AddRenderer(Object* o, const std::vector<std::string>& materials, const char* shader) {
    auto* r = o->AddComponent<MeshRenderer>();
    r->mesh = Mesh::CreateBox(Vec3(0.5f));
    std::vector<std::shared_ptr<Material>> mats;
    for (auto& n : materials) mats.push_back(Material::Create(shader, n));
    r->mesh->SetSubMeshCount(1);
    r->SetSharedMaterials(std::move(mats));
    return r;
}

// Compares channel by channel, alpha included; a difference of exactly eps already counts as not
// near.
bool Near(const Color& a, const Color& b, float eps) {
    return std::fabs(a.r - b.r) < eps && std::fabs(a.g - b.g) < eps && std::fabs(a.b - b.b) < eps &&
           std::fabs(a.a - b.a) < eps;
}

// The order matters: Build puts the first six names on one shared renderer and gives each later
// name its own.
const std::vector<std::string>& CarTree::BodyMaterialNames() {
    static const std::vector<std::string> names{"body_LeftSide", "body_RightSide", "body_TopHood", "doors_LeftSide",
                                                "roof_TopHood",  "trunk_TopHood",  "mirrors",      "hood_TopHood",
                                                "bumperF_BumperFront", "bumperR_BumperRear", "skirt_LeftSide", "wing"};
    return names;
}

CarTree CarTree::Build(Object* root, const std::string& carName, int price) {
    CarTree t;
    t.root = root;
    t.body = Object::Create("car_body", root);
    t.car = t.body->AddComponent<Car>();
    t.car->carName = carName;
    t.car->price = price;
    t.save = t.body->AddComponent<CarSaveNew>();
    t.upgrade = t.body->AddComponent<CarUpgrade>();
    t.tuning = t.body->AddComponent<FakeTuning>();
    t.paint = t.body->AddComponent<CarPaint>();
    t.decals = t.body->AddComponent<CarDecals>();
    t.paint->defaultCarColor = Color(0.2f, 0.3f, 0.9f, 1.f);
    t.paint->defaultBrakesColor = Color(0.9f, 0.1f, 0.1f, 1.f);

    const auto& names = BodyMaterialNames();
    // The flank, doors, roof and boot share one renderer, as a model's skin does.
    AddRenderer(Object::Create("body", t.body), {names.begin(), names.begin() + 6});
    // From index 6 on, the object is named after its material, so "mirrors" hangs on
    // "mirrors_part", which a test removes by that name.
    for (size_t i = 6; i < names.size(); ++i) AddRenderer(Object::Create(names[i] + "_part", t.body), {names[i]});
    AddRenderer(Object::Create("glass", t.body), {"window"}, "Transparent");
    AddRenderer(Object::Create("trim", t.body), {"trim_black"});
    Object* lamps = Object::Create("lamps", t.body);
    AddRenderer(lamps, {"lightsnew"});
    for (int i = 0; i < 2; ++i) Object::Create("light", lamps)->AddComponent<LensFlare>();
    Object::Create("stop", lamps)->AddComponent<LensFlare>()->color = Color(1, 0, 0, 1);

    Object* ns = Object::Create("neonAndShadow", root);
    t.blink = ns->AddComponent<NeonBlink>();
    Object::Create("shadow", ns);
    for (int n = 0; n < 4; ++n) {
        // The outer object is the strip that gets shown or hidden; its child "neon" carries the
        // renderer.
        t.neon[size_t(n)] = Object::Create("neon" + std::to_string(n), ns);
        auto* r = AddRenderer(Object::Create("neon", t.neon[size_t(n)]), {"neon_glow"}, "Neon");
        r->SharedMaterial()->SetFloat("_Alpha", 1.f);
    }

    // Indices 0 and 1 are the front pair, 2 and 3 the rear pair; the wheel side tests depend on
    // it.
    const char* wheelRoots[4] = {"wfl", "wfr", "wrl", "wrr"};
    for (int i = 0; i < 4; ++i) {
        Object* w = Object::Create(wheelRoots[i], root);
        Object* rim = Object::Create("wheelTransform" + std::to_string(i), Object::Create("wheel", w));
        Object* face = Object::Create("wheel_rim", rim);
        AddRenderer(face, {"wheel_face"});
        AddRenderer(Object::Create("tyre", rim), {"wheel_tyre"});
        Object* brake = Object::Create("brake" + std::to_string(i), Object::Create("brake", w));
        AddRenderer(Object::Create("calliper", brake), {"brakes_calliper"});
        // The wheel entry holds face and tyre together, the rim entry only the face, so wheel and
        // rim paint can be told apart.
        t.tuning->wheels[size_t(i)] = rim;
        t.tuning->rims[size_t(i)] = face;
        t.tuning->callipers[size_t(i)] = brake;
    }
    return t;
}

void CarTree::Wire() {
    car->FindParts();
    save->car = car;
    paint->car = car;
    // Searches from the root because wheels and neon hang beside the body, not below it.
    paint->FindParts(root);
    blink->FindRenderers();
}

// Matches any part of the name and returns the first hit, or null when no material carries the
// token.
Material* CarTree::FindMaterial(const std::string& token) const {
    for (MeshRenderer* r : root->GetComponentsInChildren<MeshRenderer>(true))
        for (auto& m : r->Materials())
            if (m->name.find(token) != std::string::npos) return m.get();
    return nullptr;
}

// A missing material gives the clear colour, so a comparison with an opaque colour fails instead
// of crashing.
Color CarTree::WheelPartColor(Object* part, const std::string& token) const {
    for (MeshRenderer* r : part->GetComponentsInChildren<MeshRenderer>(true))
        for (auto& m : r->Materials())
            if (m->name.find(token) != std::string::npos) return m->MainColor();
    return Color::Clear();
}
