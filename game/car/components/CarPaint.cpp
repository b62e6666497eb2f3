/*
 * Paints the car by editing the materials its renderers draw, picking them by a piece of the
 * material's name. A paint call joins the given colour with the current finish and second colour,
 * so both must be set before it. Edits go through one helper that gives a renderer its own
 * materials only when something would really change. Reading back takes the same names the other
 * way and works out colour and finish from the material values. Wheel, rim and brake work also
 * depends on the wheel side selected in the tuning parts, which callers set beforehand and restore
 * afterwards.
 */
#include "game/car/components/CarPaint.h"

#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/render/TextureAsset.h"
#include "game/car/Car.h"
#include "game/car/components/NeonBlink.h"
#include "game/records/RacerLevel.h"

#include <algorithm>
#include <cstdint>

using namespace engine;

namespace {

constexpr Color kWhite = Color::White();
constexpr Color kGrey{0.5f, 0.5f, 0.5f, 1.f};

// One column of the finish table; the reflect and candy colours may be the second colour.
struct Finish {
    // When true, SetPaint puts the car's second colour into "_ReflectColor"; otherwise that
    // property becomes white. candyIsSecond does the same for "_CandyColor".
    bool reflectIsSecond;
    float fresnelScale, fresnelPower;
    Color metalicColor;
    float metalicScale, metalicPower;
    bool candyIsSecond;
    float candyScale, candyPower;
};

// The row number is the finish number used by SetMaterial, SetPaint and FinishOf. The last column
// (0, 2, 4, 8, 10) is also how FinishOf recognises a painted material, so a changed or added row
// needs a candy power that still falls in its own range there.
constexpr std::array<Finish, CarPaint::kFinishCount> kFinishes{{
    {false, 0.75f, 0.25f, kGrey, 0.25f, 2.f, false, 0.f, 0.f},  // gloss
    {false, 0.f, 0.f, kWhite, 0.f, 0.f, false, 0.f, 2.f},       // matte
    {false, 1.f, 0.1f, kGrey, 1.f, 2.f, false, 0.f, 4.f},       // metallic
    {false, 1.f, 0.25f, kGrey, 0.f, 0.f, true, 4.f, 8.f},       // chameleon
    {true, 1.5f, 0.1f, kGrey, 1.f, 2.f, false, 0.f, 10.f},      // pearl
}};

bool Contains(std::string_view name, std::string_view token) { return name.find(token) != std::string_view::npos; }

// Whether `edited` (a copy of `current` after a change) shows anything other than `current`.
bool Differs(const Material& edited, const Material& current) {
    // Shader and render queue are compared apart from the value list, because a change to either
    // shows even when the values stay equal.
    if (edited.GetShader() != current.GetShader() || edited.RenderQueue() != current.RenderQueue()) return true;
    // Walking the edited copy's values is enough: it began as a copy of the current material, so a
    // value that was changed or added by the edit is in this list.
    for (const Material::Value& v : edited.Values()) {
        switch (v.type) {
        case PropertyType::Float:
            if (current.GetFloat(v.id) != v.v.x) return true;
            break;
        case PropertyType::Color:
        case PropertyType::Vector:
            if (current.GetVector(v.id) != v.v) return true;
            break;
        case PropertyType::Texture:
        case PropertyType::Cube:
            if (current.GetTexture(v.id) != v.texture) return true;
            break;
        }
    }
    return false;
}

// Applies `fn` to the renderer's materials that `match`, giving the renderer copies of its
// own only when that changes something: a stock car keeps sharing its model's materials.
// `slots` limits the edit to the first that many slots.
void Edit(MeshRenderer& r, const std::function<bool(const Material&)>& match,
          const std::function<void(Material&)>& fn, size_t slots = SIZE_MAX) {
    // The edit is first tried on a throwaway copy of each matching material, and the search stops
    // at the first one that would look different. Because of this trial `fn` can run more than
    // once, so it must do nothing except change the material it is given.
    bool changes = false;
    const auto& current = r.SharedMaterials();
    for (size_t i = 0; i < current.size() && i < slots && !changes; ++i) {
        if (!current[i] || !match(*current[i])) continue;
        Material trial(*current[i]);
        fn(trial);
        changes = Differs(trial, *current[i]);
    }
    if (!changes) return;
    // From here the renderer uses its own materials. The match and the edit run again over the
    // slots, since the trial copies were dropped and a later slot may need the edit as well.
    const auto& own = r.Materials();
    for (size_t i = 0; i < own.size() && i < slots; ++i)
        if (own[i] && match(*own[i])) fn(*own[i]);
}

bool Named(const Material& m, std::string_view token) { return Contains(m.name, token); }

// The material the renderer draws in a slot now (its own copy or the shared one); for reading.
const std::vector<std::shared_ptr<Material>>& Current(MeshRenderer& r) { return r.SharedMaterials(); }

} // namespace

// `car` is not copied and stays null until Init runs on the new object. The copied references
// still name the source car's objects until RemapReferences exchanges them.
CarPaint::CarPaint(const CarPaint& o)
    : Component(o), defaultCarColor(o.defaultCarColor), defaultBrakesColor(o.defaultBrakesColor),
      renderers(o.renderers), lights(o.lights), secondColor(o.secondColor), neon(o.neon), neonBlink(o.neonBlink),
      windowsKoef(o.windowsKoef), windowsOpacity(o.windowsOpacity), materialsCount(o.materialsCount),
      neonTypesCount(o.neonTypesCount), material_(o.material_), neonType_(o.neonType_) {}

// Each reference that a clone holds into the car has to pass through the map here. One left out
// would keep pointing at the source car, and painting the clone would then colour the wrong one.
void CarPaint::RemapReferences(const CloneMap& map) {
    map.Remap(renderers);
    map.Remap(lights);
    for (auto& n : neon) map.Remap(n);
    map.Remap(neonBlink);
}

// The lists are emptied before they are filled, so a second call replaces the earlier parts
// instead of adding them twice. A null root leaves the old lists untouched.
void CarPaint::FindParts(Object* root) {
    if (!root) return;
    renderers.clear();
    for (MeshRenderer* r : root->GetComponentsInChildren<MeshRenderer>(true)) renderers.emplace_back(r);
    lights.clear();
    for (LensFlare* f : root->GetComponentsInChildren<LensFlare>(true))
        if (f->GetObject()->Name() == "light") lights.emplace_back(f);
    for (int n = 0; n < 4; ++n) neon[size_t(n)] = root->Find("neonAndShadow/neon" + std::to_string(n));
    Object* ns = root->Find("neonAndShadow");
    neonBlink = ns ? ns->GetComponent<NeonBlink>() : nullptr;
}

void CarPaint::Init() {
    car = GetObject()->GetComponent<Car>();
    // Lists that are already filled are kept. The search starts at the parent when there is one,
    // so it also reaches parts that sit beside this object.
    if (renderers.empty()) FindParts(GetObject()->Parent() ? GetObject()->Parent() : GetObject());
    int level = RacerLevel::CurrentLevel();
    // The thresholds are tested from the top finish down and the first one reached decides. The
    // result is a count, so 3 permits the finish numbers 0, 1 and 2.
    materialsCount = level >= RacerLevel::perlPaint        ? 5
                     : level >= RacerLevel::chameleonPaint ? 4
                     : level >= RacerLevel::metallicPaint  ? 3
                     : level >= RacerLevel::matPaint       ? 2
                                                           : 1;
    neonTypesCount = 6;
    // The reflection is the scene's: it goes on the materials the car draws now, shared ones
    // included (every car in the scene reflects the same cube map).
    if (auto cube = Resources::Load<TextureAsset>("Cubemaps/" + SceneManager::ActiveSceneName()))
        for (auto& r : renderers)
            if (r)
                for (const auto& m : Current(*r))
                    if (m && m->HasProperty("_Cube") && m->GetTexture("_Cube") != cube) m->SetTexture("_Cube", cube);
}

CarTuningParts* CarPaint::Tuning() const { return car ? car->tuning : nullptr; }

// A finish beyond the permitted count is lowered to the last permitted one: with materialsCount 3,
// asking for 4 gives 2. The inner max keeps the upper bound at 0 when the count is 0, as
// std::clamp needs bounds in order.
void CarPaint::SetMaterial(int m) { material_ = std::clamp(m, 0, std::max(0, materialsCount - 1)); }

void CarPaint::SetNeonType(int type) {
    neonType_ = std::clamp(type, 0, std::max(0, neonTypesCount - 1));
    // The type is stored even when the car has no blink component, so GetNeonType still reports it
    // and it can be saved.
    if (!neonBlink) return;
    neonBlink->blink = neonType_ > 0;
    // Types 1 and 2 blink at speeds 1 and 2, while higher types use twice the type less one: type
    // 3 gives 4, type 4 gives 6 and type 5 gives 8. Type 0 stops the blinking and leaves the speed
    // as it was.
    if (neonType_ > 0) neonBlink->speed = neonType_ <= 2 ? float(neonType_) : 2.f * float(neonType_ - 1);
}

// ---- painting ----

void CarPaint::ForEachMaterial(std::string_view token, const std::function<void(Material&)>& fn) {
    for (auto& r : renderers)
        if (r) Edit(*r, [&](const Material& m) { return Named(m, token); }, fn);
}

// Each property of the finish is written every time, even when its value is zero or white.
// Otherwise a material going from pearl to matte would keep pearl's reflection and candy values.
void CarPaint::SetPaint(const Color& c, Material& m) const {
    m.SetMainColor(c);
    if (material_ < 0 || material_ >= kFinishCount) return;
    const Finish& f = kFinishes[size_t(material_)];
    m.SetColor("_ReflectColor", f.reflectIsSecond ? secondColor : kWhite);
    m.SetFloat("_FresnelScale", f.fresnelScale);
    m.SetFloat("_FresnelPower", f.fresnelPower);
    m.SetColor("_MetalicColor", f.metalicColor);
    m.SetFloat("_MetalicScale", f.metalicScale);
    m.SetFloat("_MetalicPower", f.metalicPower);
    m.SetColor("_CandyColor", f.candyIsSecond ? secondColor : kWhite);
    m.SetFloat("_CandyScale", f.candyScale);
    m.SetFloat("_CandyPower", f.candyPower);
}

void CarPaint::Paint(const Color& c, std::string_view token) {
    ForEachMaterial(token, [&](Material& m) { SetPaint(c, m); });
}

// The roof, doors and trunk have materials of their own names, so they are painted separately to
// keep the shell in one colour. SavePartPaint stores the same four parts for Body.
void CarPaint::PaintBody(const Color& c) {
    Paint(c, "body");
    PaintRoof(c);
    PaintDoors(c);
    PaintTrunk(c);
}

void CarPaint::PaintAllCar(const Color& c) {
    PaintBody(c);
    PaintFrontBumper(c);
    PaintRearBumper(c);
    PaintSkirt(c);
    PaintHood(c);
    PaintWing(c);
    PaintMirrors(c);
}

void CarPaint::PaintWindows(const Color& c) {
    // The tint is darkened by windowsKoef, and GetPartColor multiplies it back. With a factor of
    // 2, a red of 1 is stored as 0.5 and reads as 1 again. The alpha of the given colour is
    // ignored in favour of windowsOpacity.
    Color tint{c.r / windowsKoef, c.g / windowsKoef, c.b / windowsKoef, windowsOpacity};
    ForEachMaterial("window", [&](Material& m) { m.SetMainColor(tint); });
}

void CarPaint::PaintNeon(const Color& c) {
    ForEachMaterial("neon", [&](Material& m) { m.SetMainColor(c); });
    // The first strip stands for all four when deciding whether anything must be switched. If it
    // is missing, the material is still coloured but no strip is shown or hidden.
    Object* first = neon[0].Get();
    if (!first) return;
    // Switching off depends on the colour alone: black sums to 0 and turns the strips off,
    // whatever the neon type is.
    bool off = c.r + c.g + c.b < kNeonOffSum;
    if (off == first->ActiveSelf()) // hide lit strips, show dark ones
        for (auto& n : neon)
            if (n) n->SetActive(!off);
}

void CarPaint::PaintLights(const Color& c) {
    for (auto& f : lights)
        if (f) f->color = c;
    // The lamp glass gets a softened form of the colour: white gives 0.8 per channel and black
    // still gives 0.5. Since the glass no longer holds the chosen colour, GetPartColor reads
    // lights from a flare instead.
    Color lamp{c.r * 0.3f + 0.5f, c.g * 0.3f + 0.5f, c.b * 0.3f + 0.5f, c.a * 0.3f + 1.f};
    ForEachMaterial("lightsnew", [&](Material& m) { m.SetMainColor(lamp); });
}

// Wheels 0 and 1 are the front pair, 2 and 3 the rear pair. A wheel without a fitted model is
// refused, and the callers rely on this, since they use Tuning() and NewWheel(i) without testing
// them again.
bool CarPaint::PaintsWheel(int i) const {
    CarTuningParts* t = Tuning();
    if (!t || !t->NewWheel(i)) return false;
    WheelsSide side = t->GetWheelsSide();
    if (side == WheelsSide::Rear && i < 2) return false;
    if (side == WheelsSide::Front && i >= 2) return false;
    return true;
}

void CarPaint::PaintWheels(const Color& c) {
    for (int i = 0; i < 4; ++i) {
        if (!PaintsWheel(i)) continue;
        for (auto& child : Tuning()->NewWheel(i)->Children())
            if (auto* r = child->GetComponent<MeshRenderer>())
                Edit(*r, [](const Material& m) { return Named(m, "wheel"); }, [&](Material& m) { SetPaint(c, m); });
    }
}

void CarPaint::PaintRims(const Color& c) {
    for (int i = 0; i < 4; ++i) {
        if (!PaintsWheel(i)) continue;
        Object* rim = Tuning()->NewRim(i);
        auto* r = rim ? rim->GetComponent<MeshRenderer>() : nullptr;
        if (!r) continue;
        // The limit of one slot confines the paint to the rim's first material, the same slot that
        // PartMaterial reads for rims.
        Edit(*r, [](const Material& m) { return Named(m, "wheel"); }, [&](Material& m) { SetPaint(c, m); }, 1);
    }
}

void CarPaint::PaintBrakes(const Color& c) {
    for (int i = 0; i < 4; ++i) {
        if (!PaintsWheel(i)) continue;
        Object* brake = Tuning()->Brake(i);
        if (!brake) continue;
        // Brakes also go through PaintsWheel, so they are painted only at wheels with a fitted
        // model; at the others the model's own brake colour stays.
        for (auto& child : brake->Children())
            if (auto* r = child->GetComponent<MeshRenderer>())
                Edit(*r, [](const Material& m) { return Named(m, "brakes"); }, [&](Material& m) { SetPaint(c, m); });
    }
}

void CarPaint::PaintPart(Part p, const Color& c) {
    switch (p) {
    case Part::All: PaintAllCar(c); break;
    case Part::Body: PaintBody(c); break;
    case Part::Roof: PaintRoof(c); break;
    case Part::Doors: PaintDoors(c); break;
    case Part::Trunk: PaintTrunk(c); break;
    case Part::Mirrors: PaintMirrors(c); break;
    case Part::Windows: PaintWindows(c); break;
    case Part::Neon: PaintNeon(c); break;
    case Part::Lights: PaintLights(c); break;
    case Part::Wing: PaintWing(c); break;
    case Part::Skirt: PaintSkirt(c); break;
    case Part::Hood: PaintHood(c); break;
    case Part::FrontBumper: PaintFrontBumper(c); break;
    case Part::RearBumper: PaintRearBumper(c); break;
    case Part::Wheels: PaintWheels(c); break;
    case Part::Rims: PaintRims(c); break;
    case Part::Brakes: PaintBrakes(c); break;
    }
}

void CarPaint::PaintAllDefault() {
    // The finish is reset directly, before any painting, because SetPaint reads it for each
    // material that follows.
    material_ = 0;
    PaintPart(Part::All, defaultCarColor);
    PaintPart(Part::Windows, Color::Black());
    PaintPart(Part::Lights, Color::White());
    SetNeonType(0);
    PaintPart(Part::Neon, Color::Black());
    CarTuningParts* t = Tuning();
    WheelsSide side = t ? t->GetWheelsSide() : WheelsSide::All;
    // The side is widened to All so that both axles take the default colours whatever the player
    // had selected, and it is put back at the end.
    if (t) t->SetWheelsSide(WheelsSide::All);
    PaintPart(Part::Wheels, Color::White());
    PaintPart(Part::Brakes, defaultBrakesColor);
    if (t) t->SetWheelsSide(side);
}

// ---- reading back ----

std::string CarPaint::PartToMaterialName(Part p) {
    // Parts that give an empty name must get a case of their own in PartMaterial. An empty token
    // is contained in every name, so FirstMaterial would return the first material it meets.
    switch (p) {
    case Part::All:
    case Part::Body: return "body";
    case Part::Roof: return "roof";
    case Part::Doors: return "doors";
    case Part::Trunk: return "trunk";
    case Part::Mirrors: return "mirrors";
    case Part::Wing: return "wing";
    case Part::Skirt: return "skirt";
    case Part::Hood: return "hood";
    case Part::FrontBumper: return "bumperF";
    case Part::RearBumper: return "bumperR";
    default: return "";
    }
}

int CarPaint::FinishOf(const Material& m) {
    float v = m.GetFloat("_CandyPower");
    // The limits lie between the candy powers of the finish table (0, 2, 4, 8, 10), so small float
    // differences do not matter. A value of 8 is above 7 but not above 9 and gives 3.
    return v > 9.f ? 4 : v > 7.f ? 3 : v > 3.f ? 2 : v > 1.f ? 1 : 0;
}

// The first hit in renderer order answers for the whole part. The returned pointer is borrowed
// from the renderer, and it may be a shared material, so use it for reading and make changes
// through Edit.
Material* CarPaint::FirstMaterial(std::string_view token) {
    for (auto& r : renderers) {
        if (!r) continue;
        for (auto& m : Current(*r))
            if (m && Contains(m->name, token)) return m.get();
    }
    return nullptr;
}

bool CarPaint::ReadsWheel(int i) const {
    CarTuningParts* t = Tuning();
    if (!t) return false;
    // A part has one colour to report, so just one axle is read: the front pair when the side is
    // Front, otherwise the rear pair. With All selected, the rear wheels therefore speak for all
    // four.
    bool front = t->GetWheelsSide() == WheelsSide::Front;
    return front ? i < 2 : i >= 2;
}

Material* CarPaint::PartMaterial(Part p) {
    CarTuningParts* t = Tuning();
    switch (p) {
    case Part::Windows: return FirstMaterial("window");
    case Part::Neon: return FirstMaterial("neon");
    case Part::Lights: return nullptr;
    case Part::Wheels:
        for (int i = 0; i < 4; ++i) {
            // ReadsWheel is false without tuning parts, so testing it first also keeps `t` from
            // being used when it is null.
            if (!ReadsWheel(i) || !t->NewWheel(i)) continue;
            for (auto& child : t->NewWheel(i)->Children()) {
                // The rim is a part with its own colour. Skipping it here keeps its paint from
                // being reported as the wheel's.
                if (child->Name() == "wheel_rim") continue;
                if (auto* r = child->GetComponent<MeshRenderer>())
                    for (auto& m : Current(*r))
                        if (m && Contains(m->name, "wheel")) return m.get();
            }
        }
        return nullptr;
    case Part::Rims:
        for (int i = 0; i < 4; ++i) {
            if (!ReadsWheel(i) || !t->NewRim(i)) continue;
            if (auto* r = t->NewRim(i)->GetComponent<MeshRenderer>())
                if (!Current(*r).empty())
                    if (auto m = Current(*r)[0]; m && Contains(m->name, "wheel")) return m.get();
        }
        return nullptr;
    case Part::Brakes: {
        if (!t) return nullptr;
        CarTuningSettings s = t->Settings();
        int fitted = t->GetWheelsSide() == WheelsSide::Front ? s.wheelsFront : s.wheelsRear;
        if (fitted == 0) return nullptr; // stock brakes: the model's own colour
        for (int i = 0; i < 4; ++i) {
            if (!ReadsWheel(i) || !t->Brake(i)) continue;
            for (MeshRenderer* r : t->Brake(i)->GetComponentsInChildren<MeshRenderer>(true))
                for (auto& m : Current(*r))
                    if (m && Contains(m->name, "brakes")) return m.get();
        }
        return nullptr;
    }
    default: return FirstMaterial(PartToMaterialName(p));
    }
}

Color CarPaint::GetPartColor(Part p) {
    if (p == Part::Lights) {
        for (auto& f : lights)
            if (f) return f->color;
        return Color::Black();
    }
    // Stock brakes are answered with the default colour before any material is searched.
    // PartMaterial repeats this test and returns null for them, which gives finish 0 and a black
    // second colour.
    if (p == Part::Brakes && Tuning()) {
        CarTuningSettings s = Tuning()->Settings();
        int fitted = Tuning()->GetWheelsSide() == WheelsSide::Front ? s.wheelsFront : s.wheelsRear;
        if (fitted == 0) return defaultBrakesColor;
    }
    Material* m = PartMaterial(p);
    if (!m) return Color::Black();
    Color c = m->MainColor();
    if (p == Part::Windows) return {c.r * windowsKoef, c.g * windowsKoef, c.b * windowsKoef, 1.f};
    return c;
}

int CarPaint::GetPartMaterial(Part p) {
    // These parts are given a plain colour without SetPaint, so their "_CandyPower" says nothing
    // about a finish.
    if (p == Part::Windows || p == Part::Neon || p == Part::Lights) return 0;
    Material* m = PartMaterial(p);
    return m ? FinishOf(*m) : 0;
}

Color CarPaint::GetPartSecondColor(Part p) {
    if (p == Part::Windows || p == Part::Neon || p == Part::Lights) return Color::Black();
    Material* m = PartMaterial(p);
    if (!m) return Color::Black();
    // Pearl keeps the second colour in the reflection and chameleon in the candy colour, matching
    // the two flags in the finish table. The other finishes do not store it, so black is returned.
    switch (FinishOf(*m)) {
    case 4: return m->GetColor("_ReflectColor");
    case 3: return m->GetColor("_CandyColor");
    default: return Color::Black();
    }
}
