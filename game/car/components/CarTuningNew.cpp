/*
 * Swaps and places a car's visible tuning parts: body kit variants, exhaust tips, ride height,
 * wheels and brakes. CollectParts finds the parts under the car's root by name, then Init hides
 * the body variants and records the untouched height and wheelbase, so both must run before the
 * setters. The setters store their setting next to applying it, and Settings copies the stored
 * values out. Wheel changes act on the axle picked by wheelsSide; SetWheels builds rims, tyres and
 * brakes, then hands on to SetWheelsWidth, which ends in SetWheelsSetup because hub positions
 * depend on the width settings.
 */
#include "game/car/components/CarTuningNew.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/vehicle/Axles.h"
#include "engine/vehicle/Wheel.h"
#include "game/car/components/CarExhaustTips.h"
#include "game/car/components/WheelScale.h"

#include <cmath>

using namespace engine;

namespace {
// The order is the wheel index used by the per-wheel arrays: 0 and 1 are the front axle, 2 and 3
// the rear.
const char* kWheelNames[4] = {"wfl", "wfr", "wrl", "wrr"};

// Collects prefix0, prefix1 and so on until a name is not found, so list positions equal the
// numbers in the names. A gap ends the scan: with bumperF0, bumperF1 and bumperF3 the list holds
// two. A null parent gives an empty list.
std::vector<Ref<Object>> Scan(Object* parent, const std::string& prefix) {
    std::vector<Ref<Object>> out;
    if (!parent) return out;
    for (int n = 0;; ++n) {
        Object* o = parent->Find(prefix + std::to_string(n));
        if (!o) break;
        out.emplace_back(o);
    }
    return out;
}

void SetLayerRecursive(Object* o, int layer) {
    o->SetLayer(layer);
    for (auto& c : o->Children()) SetLayerRecursive(c.get(), layer);
}

void Show(const Ref<Object>& o, bool on) {
    if (o) o->SetActive(on);
}

void Remap(const CloneMap& m, std::vector<Ref<Object>>& v) { m.Remap(v); }
template <size_t N>
void Remap(const CloneMap& m, std::array<Ref<Object>, N>& a) {
    for (auto& r : a) m.Remap(r);
}
} // namespace

// Points a copied component's references at the copy's own objects by way of the clone map; a
// reference left out here would keep naming the source car's part. A new object reference or list
// in the class needs a line here too.
void CarTuningNew::RemapReferences(const CloneMap& m) {
    for (auto* list : {&frontBumpers, &rearBumpers, &skirts, &wings, &hoods, &defaultExhausts, &exhaustPivots,
                       &newExhaustRoots, &newExhaustTips, &newExhaustBases})
        Remap(m, *list);
    m.Remap(cagerace);
    Remap(m, wheelsRoot);
    Remap(m, defaultWheels);
    Remap(m, wheelsPivots);
    Remap(m, tires);
    Remap(m, newWheels);
    Remap(m, newRims);
    Remap(m, brakes);
    // The copy gets its own flame list: the template's must not follow this car's exhaust.
    flamePivots = std::make_shared<std::vector<Ref<Object>>>(*flamePivots);
    Remap(m, *flamePivots);
}

// The component's object normally hangs under the car's root; with no parent, the object itself
// counts as the root.
Object* CarTuningNew::CarRoot() const {
    Object* o = GetObject();
    return o && o->Parent() ? o->Parent() : o;
}

std::string CarTuningNew::CarName() const {
    Object* root = CarRoot();
    return root ? root->Name() : std::string();
}

// Missing branches give empty lists or null references, which the setters test for, so a model may
// lack any of these parts.
void CarTuningNew::CollectParts(Object& root) {
    Object* body = root.Find("car_body");
    frontBumpers = Scan(body ? body->Find("frontBumpers") : nullptr, "bumperF");
    rearBumpers = Scan(body ? body->Find("rearBumpers") : nullptr, "bumperR");
    skirts = Scan(body ? body->Find("skirts") : nullptr, "skirt");
    wings = Scan(body ? body->Find("wings") : nullptr, "wing");
    hoods = Scan(body ? body->Find("hoods") : nullptr, "hood");
    cagerace = body ? body->Find("cagerace") : nullptr;
    for (int i = 0; i < 4; ++i) {
        Object* w = root.Find(kWheelNames[i]);
        wheelsRoot[size_t(i)] = w;
        wheelsPivots[size_t(i)] = root.Find(std::string(kWheelNames[i]) + "Piv");
        // Stock parts are stored in pairs, brake at 2 * i and wheel at 2 * i + 1, so dividing an
        // entry's index by 2 gives its wheel: entry 5 belongs to wheel 2.
        defaultWheels[size_t(2 * i)] = w ? w->Find("brake/brake") : nullptr;
        defaultWheels[size_t(2 * i + 1)] = w ? w->Find("wheel/wheel") : nullptr;
    }
    rimShader = Shader::Find("Car/Reflective_Diffuse_Offset");
}

void CarTuningNew::Init() {
    wheelsInPack = 7;
    inchesMin = 16;
    inchesMax = 21;
    // SetClearance measures from this position, so Init has to run while the object still stands
    // at its original height; after a lowering it would take the lowered height as the start.
    startPos = GetObject()->LocalPosition();
    if (wheelsPivots[0] && wheelsPivots[2])
        wheelbase = wheelsPivots[0]->LocalPosition().z - wheelsPivots[2]->LocalPosition().z;
    // Hides all variants once, because ShowVariant later switches off just the one it believes is
    // current.
    Show(cagerace, false);
    for (auto* list : {&frontBumpers, &rearBumpers, &skirts, &hoods, &wings})
        for (auto& o : *list) Show(o, false);
}

// Hides the current variant, then shows the requested one and stores its index. With three
// variants, a request for 5 becomes 0, and that 0 is what Settings reports. For an empty list the
// index is still set to 0 but nothing is shown.
void CarTuningNew::ShowVariant(std::vector<ObjectRef>& list, int& current, int to) {
    // A stored index the model does not have shows the stock part.
    if (to < 0 || size_t(to) >= list.size()) to = 0;
    if (current >= 0 && size_t(current) < list.size()) Show(list[size_t(current)], false);
    current = to;
    if (size_t(to) < list.size()) Show(list[size_t(to)], true);
}

void CarTuningNew::SetFrontBumper(int to) { ShowVariant(frontBumpers, frontBumper, to); }
void CarTuningNew::SetSkirt(int to) { ShowVariant(skirts, skirt, to); }
void CarTuningNew::SetHood(int to) { ShowVariant(hoods, hood, to); }
void CarTuningNew::SetWing(int to) { ShowVariant(wings, wing, to); }

// Exhaust pivots and stock exhausts belong to the bumper, so they are gathered again from the one
// now shown. Mounted tips still hang on the previous bumper until SetExhaustTip runs, so call that
// afterwards.
void CarTuningNew::SetRearBumper(int to) {
    ShowVariant(rearBumpers, rearBumper, to);
    exhaustPivots.clear();
    defaultExhausts.clear();
    if (size_t(rearBumper) >= rearBumpers.size() || !rearBumpers[size_t(rearBumper)]) return;
    Object* exhausts = rearBumpers[size_t(rearBumper)]->Find("exhausts");
    exhaustPivots = Scan(exhausts, "exhaustTipPivot");
    defaultExhausts = Scan(exhausts, "exhaust");
}

// Needs an index inside defaultExhausts, which both callers check first. The flame list is
// refilled in place, so holders of the shared pointer see the new pivots.
void CarTuningNew::ShowStockExhaust(int index) {
    Show(defaultExhausts[size_t(index)], true);
    flamePivots->clear();
    for (auto& p : Scan(defaultExhausts[size_t(index)].Get(), "flamePivot")) flamePivots->push_back(p);
}

// Indices below the number of stock exhausts pick one of those; higher ones pick a separate model.
// With two stock exhausts, 1 shows the second of them and 3 asks CarExhaustTips for entry 1 of
// this car and bumper. New tips are mounted at their model's scale, so SetExhaustTipSize has to
// follow.
void CarTuningNew::SetExhaustTip(int to) {
    exhaustTip = to;
    for (auto& e : defaultExhausts) Show(e, false);
    // These roots may sit under a bumper that is no longer shown, so they are destroyed through
    // the list and not by searching the current bumper.
    for (auto& r : newExhaustRoots)
        if (r) Object::Destroy(r.Get());
    newExhaustRoots.clear();
    newExhaustTips.clear();
    newExhaustBases.clear();
    const int stock = int(defaultExhausts.size());
    if (to >= 0 && to < stock) {
        tipModel_.reset();
        ShowStockExhaust(to);
    } else {
        int m = exhaustPivots.empty() ? -1 : CarExhaustTips::Get(CarName(), rearBumper, to - stock);
        auto model = m >= 0 ? Resources::Load<ObjectTemplate>("Exhaust Tips/exhaustTip" + std::to_string(m)) : nullptr;
        // Holds the template for as long as its tips are mounted, past the UnloadUnused call
        // below.
        tipModel_ = model;
        Object* exhausts = size_t(rearBumper) < rearBumpers.size() && rearBumpers[size_t(rearBumper)]
                               ? rearBumpers[size_t(rearBumper)]->Find("exhausts")
                               : nullptr;
        if (model && exhausts) {
            flamePivots->clear();
            // One copy of the tip per pivot, so a bumper with two pivots gets two tips, and the
            // flame pivots of both go into the one list.
            for (auto& pivot : exhaustPivots) {
                if (!pivot) continue;
                Object* tip = Object::Instantiate(model->Root(), exhausts);
                tip->SetLocalPosition(pivot->LocalPosition());
                tip->SetLocalRotation(pivot->LocalRotation());
                SetLayerRecursive(tip, pivot->Layer());
                tip->SetName("newExhaustTip");
                newExhaustRoots.emplace_back(tip);
                for (auto& part : Scan(tip, "tip")) {
                    newExhaustTips.push_back(part);
                    for (auto& f : Scan(part.Get(), "flamePivot")) flamePivots->push_back(f);
                }
                if (Object* base = tip->Find("base")) newExhaustBases.emplace_back(base);
            }
        } else if (stock > 0) {
            // The choice does not exist on this bumper: back to the first stock exhaust.
            ShowStockExhaust(0);
            exhaustTip = 0;
        }
    }
    Resources::UnloadUnused();
}

// Stock exhausts are not scaled; for them the size is just remembered. From 0 to 100 the tip goes
// from 1 to 2.5 and the base from 0.55 to 1, so 50 gives 1.75 and 0.775. The z scale stays 1,
// which keeps the length.
void CarTuningNew::SetExhaustTipSize(int s) {
    exhaustTipSize = s;
    if (newExhaustRoots.empty()) return;
    float tip = 1.f + 1.5f * float(s) / 100.f, base = 0.55f + 0.45f * float(s) / 100.f;
    for (auto& t : newExhaustTips)
        if (t) t->SetLocalScale({tip, tip, 1});
    for (auto& b : newExhaustBases)
        if (b) b->SetLocalScale({base, base, 1});
}

void CarTuningNew::SetClearance(int c, int a) {
    clearance = c;
    clearanceAngle = a;
    float H = startPos.y - clearanceTuned;
    float drop = float(c) * H / 100.f;
    float theta = std::atan2(H - drop, wheelbase) * kRad2Deg;
    GetObject()->SetLocalPosition(
        {startPos.x, startPos.y - (drop + (H - drop) * 0.5f * std::abs(float(a)) / 100.f), startPos.z});
    GetObject()->SetLocalRotation(AngleAxis(float(a) * theta / 100.f, {1, 0, 0}));
}

void CarTuningNew::SetWheelsSetup(int tf, int tr, int cf, int cr) {
    wheelsTrackWidthFront = tf;
    wheelsTrackWidthRear = tr;
    wheelsCamberFront = cf;
    wheelsCamberRear = cr;
    // A camber setting of 100 means -10 degrees, so 50 gives -5.
    float phiF = float(cf) * -10.f / 100.f, phiR = float(cr) * -10.f / 100.f;
    if (Object* root = CarRoot())
        if (auto* axles = root->GetComponent<Axles>()) {
            axles->frontAxle.camber = phiF;
            axles->rearAxle.camber = phiR;
        }
    const float W = WheelScale::defaultWheelWidth, Hh = WheelScale::defaultWheelHeight, S = wheelsSize;
    const float wF = frontWheelsWidth, wR = rearWheelsWidth;
    const float sF = float(wheelsWidthFrontSetting), sR = float(wheelsWidthRearSetting);
    auto sinD = [](float deg) { return std::sin(deg * kDeg2Rad); };
    // Sideways shift of each hub, mirrored between the two sides. The track term is 0.001 per
    // step: 20 moves wheel 0 by -0.02 and wheel 1 by +0.02. The width term runs the other way by
    // half of the gained width: a setting of 100 widens by 0.5, hence the factor 0.25. The sine
    // term adds half the wheel height times the sine of the camber.
    float x[4] = {
        -0.001f * float(tf) + wF * W * 0.25f * sF / 100.f + S * Hh * 0.5f * sinD(phiF),
        0.001f * float(tf) - wF * W * 0.25f * sF / 100.f + S * Hh * 0.5f * sinD(-phiF),
        -0.001f * float(tr) + wR * W * 0.25f * sR / 100.f + S * Hh * 0.5f * sinD(phiR),
        0.001f * float(tr) - wR * W * 0.25f * sR / 100.f + S * Hh * 0.5f * sinD(-phiR),
    };
    float z[4] = {phiF, -phiF, phiR, -phiR};
    for (int i = 0; i < 4; ++i) {
        Object* w = wheelsRoot[size_t(i)].Get();
        Object* p = wheelsPivots[size_t(i)].Get();
        if (!w || !p) continue;
        // Counted from the pivot and not from the current position, so repeated calls do not add
        // up.
        w->SetLocalPosition(p->LocalPosition() + Vec3(x[i], 0, 0));
        // Keeps the wheel's current yaw, clears the pitch and replaces the camber.
        w->SetLocalEulerAngles({0, w->LocalEulerAngles().y, z[i]});
    }
}

// Odd wheels are turned half round in yaw, so their pitch is mirrored: a front angle of 30 gives
// 150 on wheel 0 and 30 on wheel 1. Does nothing for a wheel without a new brake; the stored angle
// is used when one is built.
void CarTuningNew::PlaceCalliper(int i) {
    Object* b = brakes[size_t(i)].Get();
    if (!b) return;
    float f = float(brakesAngleFront), r = float(brakesAngleRear);
    Vec3 e[4] = {{180 - f, 0, 0}, {f, 180, 0}, {180 - r, 0, 0}, {r, 180, 0}};
    b->SetLocalEulerAngles(e[i]);
}

void CarTuningNew::SetBrakesAngle(int front, int rear) {
    brakesAngleFront = front;
    brakesAngleRear = rear;
    for (int i = 0; i < 4; ++i) PlaceCalliper(i);
}

// Stores the rim size for the selected axle, limited to inchesMin and inchesMax, so 24 becomes 21
// after Init. Mounted wheels do not change until SetWheels builds them again.
void CarTuningNew::SetInches(int n) {
    n = std::clamp(n, inchesMin, inchesMax);
    if (wheelsSide != WheelsSide::Rear) inchesFront = n;
    if (wheelsSide != WheelsSide::Front) inchesRear = n;
}

bool CarTuningNew::Selected(int wheel) const {
    switch (wheelsSide) {
    case WheelsSide::Front: return wheel < 2;
    case WheelsSide::Rear: return wheel >= 2;
    case WheelsSide::All: return true;
    }
    return true;
}

// Brakes are destroyed on their own because LoadAndSetWheels moves them out of the tyre. The rim
// reference is just cleared, since that object is a child of the destroyed wheel.
void CarTuningNew::DestroyWheels() {
    for (int i = 0; i < 4; ++i) {
        if (!Selected(i)) continue;
        for (auto* a : {&newWheels, &tires, &brakes})
            if ((*a)[size_t(i)]) Object::Destroy((*a)[size_t(i)].Get());
        newWheels[size_t(i)] = nullptr;
        newRims[size_t(i)] = nullptr;
        tires[size_t(i)] = nullptr;
        brakes[size_t(i)] = nullptr;
    }
}

void CarTuningNew::ActivateDefaultWheels(bool activate) {
    for (int e = 0; e < 8; ++e)
        if (Selected(e / 2)) Show(defaultWheels[size_t(e)], activate);
}

// Old wheels go first, then their held templates, and stock parts are shown only for model 0. The
// other axle keeps its wheels and its stored index.
void CarTuningNew::SetWheels(int to) {
    // A wheel model the game does not have shows the stock wheels.
    if (!HasWheelModel(to)) to = 0;
    DestroyWheels();
    for (int i = 0; i < 4; ++i)
        if (Selected(i)) wheelModels_[size_t(i)].clear();
    ActivateDefaultWheels(to == 0);
    if (wheelsSide != WheelsSide::Rear) wheelsFront = to;
    if (wheelsSide != WheelsSide::Front) wheelsRear = to;
    if (to != 0) LoadAndSetWheels(to);
}

WheelScale* CarTuningNew::ScaleOf(const ObjectRef& o) const { return o ? o->GetComponent<WheelScale>() : nullptr; }

// Builds rim, tyre and brake for the selected wheels from the stored sizes, so SetInches has to
// come before it. Front and rear may use different tyre models, as the model is picked by inches.
void CarTuningNew::LoadAndSetWheels(int w) {
    auto rimModel = Resources::Load<ObjectTemplate>("Wheels/wheel" + std::to_string(w));
    for (int i = 0; i < 4; ++i) {
        if (!Selected(i) || !wheelsRoot[size_t(i)]) continue;
        const bool front = i < 2;
        const int inches = std::clamp(front ? inchesFront : inchesRear, inchesMin, inchesMax);
        const float s = float(front ? wheelsWidthFrontSetting : wheelsWidthRearSetting);
        const float base = front ? frontWheelsWidth : rearWheelsWidth;
        auto tyreModel = Resources::Load<ObjectTemplate>("Wheels/" + std::to_string(inches) + "inches");
        wheelModels_[size_t(i)] = {rimModel, tyreModel};
        Object* parent = wheelsRoot[size_t(i)]->Find("wheel");
        if (!rimModel || !tyreModel || !parent) {
            Log::Error("wheel parts missing for wheel " + std::to_string(w));
            continue;
        }
        Quat pivotRotation = wheelsPivots[size_t(i)] ? wheelsPivots[size_t(i)]->LocalRotation() : Quat(1, 0, 0, 0);
        int layer = defaultWheels[size_t(i)] ? defaultWheels[size_t(i)]->Layer() : parent->Layer();

        Object* rim = Object::Instantiate(rimModel->Root(), parent);
        rim->SetName("wheelTransform" + std::to_string(i));
        SetLayerRecursive(rim, layer);
        rim->SetLocalPosition(Vec3(0.f));
        rim->SetLocalRotation(pivotRotation);
        newWheels[size_t(i)] = rim;
        Object* rimPart = rim->Find("wheel_rim");
        newRims[size_t(i)] = rimPart;
        if (rimPart && rimShader)
            if (auto* mr = rimPart->GetComponent<MeshRenderer>())
                if (auto m = mr->GetMaterial()) m->SetShader(rimShader);

        Object* tyre = Object::Instantiate(tyreModel->Root(), parent);
        tyre->SetName("tire" + std::to_string(i));
        SetLayerRecursive(tyre, layer);
        tyre->SetLocalPosition(Vec3(0.f));
        tyre->SetLocalRotation(pivotRotation);
        tires[size_t(i)] = tyre;

        // Half of the width setting counts as a percentage: base 1 with setting 50 gives 1.25.
        // SetWheelsWidth uses the same formula, so keep the two alike.
        float width = base * (1.f + s * 0.5f / 100.f);
        WheelScale* rimScale = rim->GetComponent<WheelScale>();
        if (rimScale) {
            rimScale->Prepare();
            rimScale->SetInches(inches);
            rimScale->Set(width, wheelsSize);
        }
        if (WheelScale* tyreScale = tyre->GetComponent<WheelScale>()) {
            tyreScale->Prepare();
            tyreScale->Set(width, wheelsSize);
        }

        Object* disk = tyre->Find("disk");
        Object* brake = tyre->Find("brake");
        float h = rimScale ? rimScale->brakesXOffset : 0.f;
        float t = (rimScale ? rimScale->brakesSize : 1.f) * brakesSizeKoef * (front ? 1.f : brakesSizeRearKoef);
        Vec3 tyreScaleNow = tyre->LocalScale();
        Vec3 discScale(1.f);
        if (disk) {
            disk->SetLocalPosition({h, 0, 0});
            Vec3 ds = disk->LocalScale();
            // The disc is a child of the tyre, so dividing by the tyre's x scale cancels the
            // stretching: 1.25 on the tyre and 0.8 on the disc give 1. Only y and z take the brake
            // size.
            discScale = {1.f / tyreScaleNow.x, t * ds.y, t * ds.z};
            disk->SetLocalScale(discScale);
        }
        if (brake) {
            brake->SetName("brake" + std::to_string(i));
            brake->SetLocalPosition({h, 0, 0});
            brake->SetLocalScale(discScale);
            // Under the hub's own brake object the calliper no longer takes part in the tyre's
            // transform.
            if (Object* holder = wheelsRoot[size_t(i)]->Find("brake")) brake->SetParent(holder, true);
            brakes[size_t(i)] = brake;
            PlaceCalliper(i);
        }
    }
    Resources::UnloadUnused();
    SetWheelsWidth(wheelsWidthFrontSetting, wheelsWidthRearSetting);
}

// Works on both axles whatever wheelsSide says, and skips wheels that still have stock parts,
// though their settings are stored.
void CarTuningNew::SetWheelsWidth(int sF, int sR) {
    wheelsWidthFrontSetting = sF;
    wheelsWidthRearSetting = sR;
    Object* root = CarRoot();
    for (int i = 0; i < 4; ++i) {
        if (!newWheels[size_t(i)]) continue;
        const bool front = i < 2;
        float width = (1.f + float(front ? sF : sR) * 0.5f / 100.f) * (front ? frontWheelsWidth : rearWheelsWidth);
        if (root && wheelsRoot[size_t(i)])
            if (auto* wheel = wheelsRoot[size_t(i)]->GetComponent<Wheel>()) wheel->width = width * 0.225f;
        WheelScale* rimScale = ScaleOf(newWheels[size_t(i)]);
        if (rimScale) rimScale->Set(width, wheelsSize);
        Object* tyre = tires[size_t(i)].Get();
        if (!tyre) continue;
        if (WheelScale* ts = tyre->GetComponent<WheelScale>()) ts->Set(width, wheelsSize);
        float a = rimScale ? rimScale->brakesXOffset : 0.f;
        float sx = tyre->LocalScale().x;
        if (Object* disk = tyre->Find("disk")) {
            disk->SetLocalPosition({a, 0, 0});
            Vec3 ds = disk->LocalScale();
            // Only x is worked out again; y and z already contain the brake size from
            // LoadAndSetWheels, and applying it twice would make the disc grow.
            disk->SetLocalScale({1.f / sx, ds.y, ds.z});
        }
        // The calliper is not under the tyre, so the tyre's x scale is multiplied in by hand, with
        // the sign turned for odd wheels: offset 0.05 at scale 1.2 gives 0.06 on wheel 0 and -0.06
        // on wheel 1.
        if (Object* b = brakes[size_t(i)].Get()) b->SetLocalPosition({(i % 2 == 1 ? -a : a) * sx, 0, 0});
    }
    SetWheelsSetup(wheelsTrackWidthFront, wheelsTrackWidthRear, wheelsCamberFront, wheelsCamberRear);
}

// A copy by value of the settings as applied, so a variant or wheel model that was missing reads
// back as 0.
CarTuningSettings CarTuningNew::Settings() const {
    CarTuningSettings s;
    s.frontBumper = frontBumper;
    s.rearBumper = rearBumper;
    s.skirt = skirt;
    s.hood = hood;
    s.wing = wing;
    s.exhaustTip = exhaustTip;
    s.exhaustTipSize = exhaustTipSize;
    s.clearance = clearance;
    s.clearanceAngle = clearanceAngle;
    s.wheelsTrackWidthFront = wheelsTrackWidthFront;
    s.wheelsTrackWidthRear = wheelsTrackWidthRear;
    s.wheelsCamberFront = wheelsCamberFront;
    s.wheelsCamberRear = wheelsCamberRear;
    s.brakesAngleFront = brakesAngleFront;
    s.brakesAngleRear = brakesAngleRear;
    s.wheelsFront = wheelsFront;
    s.wheelsRear = wheelsRear;
    s.inchesFront = inchesFront;
    s.inchesRear = inchesRear;
    s.inchesMin = inchesMin;
    s.inchesMax = inchesMax;
    s.wheelsWidthFrontSetting = wheelsWidthFrontSetting;
    s.wheelsWidthRearSetting = wheelsWidthRearSetting;
    return s;
}

void CarTuningNew::ShowCage(bool show) { Show(cagerace, show); }

int CarTuningNew::VariantCount(BodyKit kind) const {
    switch (kind) {
    case BodyKit::FrontBumper: return int(frontBumpers.size());
    case BodyKit::RearBumper: return int(rearBumpers.size());
    case BodyKit::Skirt: return int(skirts.size());
    case BodyKit::Hood: return int(hoods.size());
    case BodyKit::Wing: return int(wings.size());
    }
    return 0;
}

// Model 0 stands for the stock wheels and needs no resource. Other numbers are tested by loading
// the template, so this is more than a cheap lookup.
bool CarTuningNew::HasWheelModel(std::int32_t w) const {
    return w == 0 || Resources::Load<ObjectTemplate>("Wheels/wheel" + std::to_string(w)) != nullptr;
}

// Null for an index outside 0 to 3, and also while that wheel has its stock parts.
Object* CarTuningNew::NewWheel(int i) const { return i >= 0 && i < 4 ? newWheels[size_t(i)].Get() : nullptr; }
Object* CarTuningNew::NewRim(int i) const { return i >= 0 && i < 4 ? newRims[size_t(i)].Get() : nullptr; }
Object* CarTuningNew::Brake(int i) const { return i >= 0 && i < 4 ? brakes[size_t(i)].Get() : nullptr; }
