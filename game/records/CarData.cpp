/*
 * Loads and saves a car's upgrades, tuning, paint and vinyls as a keyed object stream. Reading
 * goes from bytes to a document, then through one function per group of settings; a group that
 * lacks a key falls back by its own rule and leaves a note, so an old or damaged record still
 * gives a usable car. The order of the groups matters, because the wheel fitment fallback reworks
 * a value the body kit group has read, and HoldTuning() clamps the results last. Writing first
 * copies the live colours into the stored fields, then builds the document under the same keys.
 */
#include "game/records/CarData.h"

#include "engine/core/Log.h"
#include "game/records/KeyedRecord.h"
#include "game/records/NrbfReader.h"
#include "game/records/NrbfWriter.h"
#include "game/records/TuningRanges.h"
#include "game/records/Vinyls.h"

#include <algorithm>

namespace {

using records::KeyedReader;

// The plus sign is the runtime's notation for a nested type. Reader and writer share these names,
// and an object stored under another name is not taken for the type.
constexpr const char* kCarPaint = "CarData+CarPaint";
constexpr const char* kColor = "CarData+ColorSerializable";
constexpr const char* kDecal = "CarData+DecalSerializable";

// Stored lists come from other players too: keep exactly the record's own sizes.
template <typename T>
void FitSize(const KeyedReader& r, std::vector<T>& v, std::size_t n, const char* key) {
    // The note is made before the resize, while the stored size is still known. A short list is
    // filled up with false or 0 and a long one is cut: 3 entries fitted to 5 gain two.
    if (v.size() != n) r.Repair(std::string(key) + ": " + std::to_string(v.size()) + " entries fitted to " + std::to_string(n));
    v.resize(n, T{});
}

std::optional<CarData::CarPaint> ReadPaint(const nrbf::Document& doc, const nrbf::Object* o) {
    if (!o) return std::nullopt;
    KeyedReader r(doc, *o);
    CarData::CarPaint p;
    auto m = r.Int32("material");
    auto r0 = r.Single("clrR_0"), g0 = r.Single("clrG_0"), b0 = r.Single("clrB_0");
    auto r1 = r.Single("clrR_1"), g1 = r.Single("clrG_1"), b1 = r.Single("clrB_1");
    // A paint is all or nothing: one absent component rejects it, so stored and default channels
    // are not mixed in one colour.
    if (!m || !r0 || !g0 || !b0 || !r1 || !g1 || !b1) return std::nullopt;
    p.material = *m;
    p.clrR_0 = *r0; p.clrG_0 = *g0; p.clrB_0 = *b0;
    p.clrR_1 = *r1; p.clrG_1 = *g1; p.clrB_1 = *b1;
    // The rest of the game's colour pair, color[], is derived from the stored components, so this
    // must follow the assignments above.
    p.SetColors();
    return p;
}

// Replaces `out` only when the whole paint was read, so a failure leaves the caller's value as it
// was. ReadPaint() also gives nullopt for a null object, so `o && !p` picks out a paint that is
// there but incomplete.
bool Paint(const KeyedReader& r, const char* key, CarData::CarPaint& out) {
    const nrbf::Object* o = r.Class(key, kCarPaint);
    auto p = ReadPaint(r.Doc(), o);
    if (o && !p) r.Unreadable(key);
    if (!p) return false;
    out = *p;
    return true;
}

// Works like Paint() for a single colour: `out` changes only when all three channels are there.
bool Color(const KeyedReader& r, const char* key, CarData::ColorSerializable& out) {
    const nrbf::Object* o = r.Class(key, kColor);
    if (!o) return false;
    KeyedReader c(r.Doc(), *o);
    auto cr = c.Single("r"), cg = c.Single("g"), cb = c.Single("b");
    if (!cr || !cg || !cb) {
        r.Unreadable(key);
        return false;
    }
    out.r = *cr; out.g = *cg; out.b = *cb;
    out.SetColor();
    return true;
}

// Leaves `out` alone when the key cannot be read. The groups rely on this to keep a default, or an
// earlier value, in the fields they do not reach.
bool Int(const KeyedReader& r, const char* key, std::int32_t& out) {
    auto v = r.Int32(key);
    if (!v) return false;
    out = *v;
    return true;
}

// Any stored length is accepted and then fitted, so only an unreadable key makes this fail; a list
// of the wrong length does not send the group to its fallback.
bool Bools(const KeyedReader& r, const char* key, std::vector<bool>& out, std::size_t size) {
    auto v = r.BoolArray(key);
    if (!v) return false;
    out = std::move(*v);
    FitSize(r, out, size, key);
    return true;
}

// Holds a stored value within its range, with a note when it had to move.
std::int32_t Held(const KeyedReader& r, const char* what, std::int32_t v, records::IntRange range) {
    std::int32_t c = range.Clamp(v);
    if (c != v) r.Repair(std::string(what) + " " + std::to_string(v) + " clamped to " + std::to_string(c));
    return c;
}
float Held(const KeyedReader& r, const char* what, float v, records::FloatRange range, float otherwise) {
    float c = range.Clamp(v, otherwise);
    // A stored NaN equals nothing, not even itself, so it is noted here as well.
    if (!(c == v)) r.Repair(std::string(what) + " " + std::to_string(v) + " clamped to " + std::to_string(c));
    return c;
}

// Gives nullopt for a layer that cannot be used, which ReadDecals() then drops. Its own reader is
// made without the notes, so repairs are reported through `owner`, the reader of the whole car.
std::optional<CarData::DecalSerializable> ReadDecal(const KeyedReader& owner, const nrbf::Value& v) {
    const nrbf::Document& doc = owner.Doc();
    const nrbf::Object* o = records::AsClass(doc, v, kDecal);
    if (!o) return std::nullopt;
    KeyedReader r(doc, *o);
    CarData::DecalSerializable d;
    auto layer = r.Int32("layer");
    auto name = r.String("texture_name");
    auto type = r.Int32("type");
    auto flip = r.Bool("flip");
    auto rotation = r.Single("rotation"), perspective = r.Single("perspective");
    auto posX = r.Single("posX"), posY = r.Single("posY"), scaleX = r.Single("scaleX"), scaleY = r.Single("scaleY");
    auto cR = r.Single("color_R"), cG = r.Single("color_G"), cB = r.Single("color_B");
    if (!layer || !name || !type || !flip || !rotation || !perspective || !posX || !posY || !scaleX || !scaleY ||
        !cR || !cG || !cB)
        return std::nullopt;
    // The type must be a valid side number, from 0 to kDecalSides - 1, and the name must pass the
    // vinyl name check before either is copied into the record.
    if (!records::ValidVinylName(*name) || *type < 0 || *type >= records::kDecalSides) return std::nullopt;
    d.layer = 0;  // the array order is the layer order
    d.texture_name = std::move(*name);
    d.type = *type;
    d.flip = *flip;
    // The placement is held to what the vinyl editor offers: the composition sizes its pictures
    // by the scale and shear, and places them by the position.
    using R = TuningRanges;
    d.rotation = *rotation;
    d.perspective = Held(owner, "decal perspective", *perspective, R::decalPerspective, 0.f);
    d.posX = Held(owner, "decal posX", *posX, R::decalPosition, 0.f);
    d.posY = Held(owner, "decal posY", *posY, R::decalPosition, 0.f);
    // The scale falls back to 1, the natural size, where the position and perspective fall back to
    // 0; a scale of 0 would leave nothing to draw.
    d.scaleX = Held(owner, "decal scaleX", *scaleX, R::decalScale, 1.f);
    d.scaleY = Held(owner, "decal scaleY", *scaleY, R::decalScale, 1.f);
    d.color_R = *cR; d.color_G = *cG; d.color_B = *cB;
    return d;
}

// ---- the reading groups ----

void ReadUpgrades(const KeyedReader& r, CarData& c) {
    // Supplies the defaults for the fallback below, since by then `c` may already hold some of the
    // stored lists.
    const CarData fresh;
    // The chain stops at the first list that cannot be read, so the later ones are not tried.
    bool ok = Bools(r, "engine", c.engine, CarData::kEngine) && Bools(r, "engineBlock", c.engineBlock, CarData::kEngineBlock) &&
              Bools(r, "transmission", c.transmission, CarData::kTransmission) &&
              Bools(r, "suspension", c.suspension, CarData::kSuspension) && Bools(r, "nitro", c.nitro, CarData::kNitro) &&
              Bools(r, "tires", c.tires, CarData::kTires) && Bools(r, "brakes", c.brakes, CarData::kBrakes) &&
              Bools(r, "mass", c.mass, CarData::kMass) && Bools(r, "turbo", c.turbo, CarData::kTurbo);
    if (ok) {
        auto fdr = r.Single("finalDriveRatio");
        ok = fdr.has_value();
        if (ok) c.finalDriveRatio = *fdr;
    }
    if (ok) {
        auto gears = r.SingleArray("gearRatios");
        ok = gears.has_value();
        if (ok) {
            c.gearRatios = std::move(*gears);
            FitSize(r, c.gearRatios, CarData::kGears, "gearRatios");
        }
    }
    // Part lists and gear ratios go back to their defaults together, even those that were read, so
    // the car does not end up with half of a stored upgrade set.
    if (!ok) {
        c.engine = fresh.engine; c.engineBlock = fresh.engineBlock; c.transmission = fresh.transmission;
        c.suspension = fresh.suspension; c.nitro = fresh.nitro; c.tires = fresh.tires; c.brakes = fresh.brakes;
        c.mass = fresh.mass; c.turbo = fresh.turbo; c.gearRatios = fresh.gearRatios;
        r.Fallback("upgrades");
        engine::Log::Warning("can not load upgrade");
    }
}

// Has no reset, unlike the upgrades: a record without "hood" keeps its stored bumpers and skirt,
// while hood, wing and clearance stay at their defaults.
void ReadBodyKit(const KeyedReader& r, CarData& c) {
    // Values read before a missing key stay, as older records stop at the first one they lack.
    bool ok = Int(r, "bumperF", c.frontBumper) && Int(r, "bumperR", c.rearBumper) && Int(r, "skirt", c.skirt) &&
              Int(r, "hood", c.hood) && Int(r, "wing", c.wing) && Int(r, "clearance", c.clearance);
    if (!ok) {
        r.Fallback("body kit");
        engine::Log::Warning("can not load tuning");
    }
}

void ReadExhaust(const KeyedReader& r, CarData& c) {
    // As with the body kit, a tip that was read is kept when only its size is missing.
    bool ok = Int(r, "exhaustTip", c.exhaustTip) && Int(r, "exhaustTipSize", c.exhaustTipSize);
    if (!ok) {
        r.Fallback("exhaust");
        engine::Log::Warning("cannont load exhaust tip");
    }
}

// Must run after ReadBodyKit(), because the fallback converts the clearance read there. A missing
// key in this group is taken as the sign of an older record.
void ReadWheelFitment(const KeyedReader& r, CarData& c) {
    bool ok = Int(r, "clearanceAngle", c.clearanceAngle) && Int(r, "wheelsTrackWidthFront", c.wheelsTrackWidthFront) &&
              Int(r, "wheelsTrackWidthRear", c.wheelsTrackWidthRear) && Int(r, "wheelsCamberFront", c.wheelsCamberFront) &&
              Int(r, "wheelsCamberRear", c.wheelsCamberRear) && Int(r, "wheelsWidthFront", c.wheelsWidthFront) &&
              Int(r, "wheelsWidthRear", c.wheelsWidthRear) && Int(r, "brakesAngleFront", c.brakesAngleFront) &&
              Int(r, "brakesAngleRear", c.brakesAngleRear);
    if (!ok) {
        // Both brake angles are set again, even if the front one was read; the other fields keep
        // what was read before the gap.
        c.brakesAngleFront = CarData::kBrakesAngleDefault;
        c.brakesAngleRear = CarData::kBrakesAngleDefault;
        // Older records stored ride height in steps of 20 percent; held to those steps first, so
        // a damaged value cannot overflow.
        constexpr std::int32_t kStep = 20;
        const auto& range = TuningRanges::clearance;
        // An old value of 3 becomes 60 percent, if the range allows it. The bounds are divided by
        // the step first, so a maximum of 50 would allow 50 / 20 = 2 steps, giving 40.
        // HoldTuning() checks the result once more against the full range.
        c.clearance = Held(r, "old ride height", c.clearance, {range.min / kStep, range.max / kStep}) * kStep;
        r.Fallback("wheel fitment");
        engine::Log::Warning("can not load wheels settings");
    }
}

void ReadPaintGroup(const KeyedReader& r, CarData& c) {
    bool ok = Paint(r, "all_carPaint", c.allCarPaint) && Paint(r, "car_bodyPaint", c.carBodyPaint) &&
              Paint(r, "roofPaint", c.roofPaint) && Paint(r, "doorsPaint", c.doorsPaint) &&
              Paint(r, "truncPaint", c.trunkPaint) && Paint(r, "mirrorsPaint", c.mirrorsPaint) &&
              Color(r, "windowColor", c.windowColor) && Color(r, "lightsColor", c.lightsColor) &&
              Paint(r, "wingPaint", c.wingPaint) && Paint(r, "skirtPaint", c.skirtPaint) &&
              Paint(r, "hoodPaint", c.hoodPaint) && Paint(r, "bumperFPaint", c.frontBumperPaint) &&
              Paint(r, "bumperRPaint", c.rearBumperPaint);
    // paintLoaded is set only when every paint and colour of this group was read, so it tells
    // stored paint from the defaults set below.
    if (ok) {
        c.paintLoaded = true;
        return;
    }
    const CarData fresh;
    // One default paint serves all the parts, including those that were read, so the body does not
    // show a mix of stored and default paint. Wheel paints and the neon colour belong to other
    // groups and are not touched.
    c.allCarPaint = c.carBodyPaint = c.roofPaint = c.doorsPaint = c.trunkPaint = c.mirrorsPaint = fresh.allCarPaint;
    c.wingPaint = c.skirtPaint = c.hoodPaint = c.frontBumperPaint = c.rearBumperPaint = fresh.allCarPaint;
    c.windowColor = c.lightsColor = fresh.windowColor;
    c.paintLoaded = false;
    r.Fallback("paint");
    engine::Log::Warning("can not load paint");
}

// Tries three forms in turn: separate front and rear keys, then the older single set, then
// defaults. An attempt may leave some fields changed before it fails, so the next one overwrites
// what it can supply.
void ReadWheels(const KeyedReader& r, CarData& c) {
    bool ok = Int(r, "wheelsRear", c.wheelsRear) && Int(r, "wheelsFront", c.wheelsFront) &&
              Int(r, "inchesRear", c.inchesRear) && Int(r, "inchesFront", c.inchesFront);
    if (ok) {
        // Sizes are held here and not in HoldTuning(), which leaves them out. The older form below
        // needs the same clamp.
        c.inchesRear = Held(r, "rim size", c.inchesRear, TuningRanges::inches);
        c.inchesFront = Held(r, "rim size", c.inchesFront, TuningRanges::inches);
        ok = Paint(r, "wheelsRearPaint", c.wheelsRearPaint) && Paint(r, "rimsRearPaint", c.rimsRearPaint) &&
             Paint(r, "brakesRearPaint", c.brakesRearPaint) && Paint(r, "wheelsFrontPaint", c.wheelsFrontPaint) &&
             Paint(r, "rimsFrontPaint", c.rimsFrontPaint) && Paint(r, "brakesFrontPaint", c.brakesFrontPaint);
    }
    if (ok) return;

    // The older form had one rim, size and paint set for both axles.
    std::int32_t wheels = 0, inches = 0;
    // `old` turns false at the first missing key and stays so, which stops the later reads. Each
    // value is copied only after its own read succeeded, so the zeros above do not reach the car.
    bool old = Int(r, "wheels", wheels);
    if (old) c.wheelsRear = c.wheelsFront = wheels;
    old = old && Int(r, "inches", inches);
    if (old) c.inchesRear = c.inchesFront = Held(r, "rim size", inches, TuningRanges::inches);
    // The paints are read into locals so that none is copied to an axle unless all three are
    // there.
    CarData::CarPaint wheelsPaint, rimsPaint, brakesPaint;
    old = old && Paint(r, "wheelsPaint", wheelsPaint) && Paint(r, "rimsPaint", rimsPaint) && Paint(r, "brakesPaint", brakesPaint);
    if (old) {
        c.wheelsRearPaint = c.wheelsFrontPaint = wheelsPaint;
        c.rimsRearPaint = c.rimsFrontPaint = rimsPaint;
        c.brakesRearPaint = c.brakesFrontPaint = brakesPaint;
        r.Fallback("wheels (older single-axle keys used)");
        engine::Log::Warning("can load new wheels data version");
        return;
    }
    const CarData fresh;
    // Sizes and paints take defaults, but the rim numbers keep whatever was read last, from either
    // form.
    c.inchesRear = c.inchesFront = CarData::kInchesMin;
    c.wheelsRearPaint = c.rimsRearPaint = c.brakesRearPaint = fresh.allCarPaint;
    c.wheelsFrontPaint = c.rimsFrontPaint = c.brakesFrontPaint = fresh.allCarPaint;
    r.Fallback("wheels");
    engine::Log::Warning("can not load data 762");
}

// Type and colour stand or fall together: a neon type without a readable colour is reset to type 0
// with the default colour.
void ReadNeon(const KeyedReader& r, CarData& c) {
    bool ok = Int(r, "neonType", c.neonType) && Color(r, "neonColor", c.neonColor);
    if (!ok) {
        const CarData fresh;
        c.neonType = 0;
        c.neonColor = fresh.neonColor;
        r.Fallback("neon");
    }
}

void ReadDecals(const KeyedReader& r, CarData& c) {
    std::int32_t count = 0;
    // The count only has to be present; its value is not used. The loop below runs over the array
    // itself, so a wrong count can neither cut the list short nor run past its end.
    const nrbf::Object* arr = Int(r, "decalsCount", count) ? r.ClassArray("decals", kDecal) : nullptr;
    // Cleared before the check, so the fallback leaves a car without vinyls.
    c.decals.clear();
    if (!arr) {
        r.Fallback("decals");
        engine::Log::Warning("can not load decals");
        return;
    }
    c.decals.reserve(arr->values.size());
    // A bad layer is dropped by itself and the others keep their order, which is also their
    // stacking order.
    for (const auto& v : arr->values) {
        auto d = ReadDecal(r, v);
        if (d) c.decals.push_back(std::move(*d));
        else {
            // The layer's index is found from its address, which works only because v is a
            // reference into the array; a copy would give a meaningless number.
            r.Repair("decal layer " + std::to_string(&v - arr->values.data()) + " dropped");
            engine::Log::Warning("decal layer dropped");
        }
    }
}

// The body kit and wheel settings are held to the menus' slider ranges.
void HoldTuning(const KeyedReader& r, CarData& c) {
    using R = TuningRanges;
    // Runs after all the groups, so it also covers values set by a fallback, such as the converted
    // ride height. Part numbers such as bumpers, hood and wing are not clamped here.
    c.exhaustTipSize = Held(r, "exhaustTipSize", c.exhaustTipSize, R::exhaustTipSize);
    c.clearance = Held(r, "clearance", c.clearance, R::clearance);
    c.clearanceAngle = Held(r, "clearanceAngle", c.clearanceAngle, R::clearanceAngle);
    c.wheelsTrackWidthFront = Held(r, "wheelsTrackWidthFront", c.wheelsTrackWidthFront, R::trackWidth);
    c.wheelsTrackWidthRear = Held(r, "wheelsTrackWidthRear", c.wheelsTrackWidthRear, R::trackWidth);
    c.wheelsCamberFront = Held(r, "wheelsCamberFront", c.wheelsCamberFront, R::camber);
    c.wheelsCamberRear = Held(r, "wheelsCamberRear", c.wheelsCamberRear, R::camber);
    c.wheelsWidthFront = Held(r, "wheelsWidthFront", c.wheelsWidthFront, R::wheelsWidth);
    c.wheelsWidthRear = Held(r, "wheelsWidthRear", c.wheelsWidthRear, R::wheelsWidth);
    c.brakesAngleFront = Held(r, "brakesAngleFront", c.brakesAngleFront, R::brakesAngle);
    c.brakesAngleRear = Held(r, "brakesAngleRear", c.brakesAngleRear, R::brakesAngle);
}

// ---- writing ----

nrbf::ObjectIndex PaintObject(records::DocumentBuilder& b, const CarData::CarPaint& p) {
    // Reads the clr fields and not color[], so PrepareForSave() must have run before. The member
    // names must match those ReadPaint() looks for, since one missing name rejects the paint.
    auto o = b.BeginObject(kCarPaint);
    b.Int32(o, "material", p.material);
    b.Single(o, "clrR_0", p.clrR_0);
    b.Single(o, "clrG_0", p.clrG_0);
    b.Single(o, "clrB_0", p.clrB_0);
    b.Single(o, "clrR_1", p.clrR_1);
    b.Single(o, "clrG_1", p.clrG_1);
    b.Single(o, "clrB_1", p.clrB_1);
    return o;
}

// Like PaintObject(), needs PrepareForSave() first: it stores r, g and b, not the live colour.
nrbf::ObjectIndex ColorObject(records::DocumentBuilder& b, const CarData::ColorSerializable& c) {
    auto o = b.BeginObject(kColor);
    b.Single(o, "r", c.r);
    b.Single(o, "g", c.g);
    b.Single(o, "b", c.b);
    return o;
}

nrbf::ObjectIndex DecalObject(records::DocumentBuilder& b, const CarData::DecalSerializable& d) {
    auto o = b.BeginObject(kDecal);
    // The layer number is written as a constant 0 because the place in the array gives the order;
    // the key must still be there, as ReadDecal() drops a layer without it.
    b.Int32(o, "layer", 0);
    b.String(o, "texture_name", d.texture_name);
    b.Int32(o, "type", d.type);
    b.Bool(o, "flip", d.flip);
    b.Single(o, "rotation", d.rotation);
    b.Single(o, "perspective", d.perspective);
    b.Single(o, "posX", d.posX);
    b.Single(o, "posY", d.posY);
    b.Single(o, "scaleX", d.scaleX);
    b.Single(o, "scaleY", d.scaleY);
    b.Single(o, "color_R", d.color_R);
    b.Single(o, "color_G", d.color_G);
    b.Single(o, "color_B", d.color_B);
    return o;
}

} // namespace

// Copies the live colours into the stored fields. Alpha has no stored field, so it is lost on
// saving.
void CarData::CarPaint::PrepareForSave() {
    clrR_0 = color[0].r; clrG_0 = color[0].g; clrB_0 = color[0].b;
    clrR_1 = color[1].r; clrG_1 = color[1].g; clrB_1 = color[1].b;
}

// The reverse of PrepareForSave(), with alpha set to 1, so a loaded paint is opaque whatever its
// alpha was before saving.
void CarData::CarPaint::SetColors() {
    color[0] = engine::Color(clrR_0, clrG_0, clrB_0, 1.f);
    color[1] = engine::Color(clrR_1, clrG_1, clrB_1, 1.f);
}

void CarData::ColorSerializable::PrepareForSave() {
    r = color.r; g = color.g; b = color.b;
}

void CarData::ColorSerializable::SetColor() { color = engine::Color(r, g, b, 1.f); }

std::vector<CarData::CarPaint*> CarData::PaintEntries() {
    return {&allCarPaint, &carBodyPaint, &roofPaint, &doorsPaint, &trunkPaint, &mirrorsPaint,
            &wingPaint, &skirtPaint, &hoodPaint, &frontBumperPaint, &rearBumperPaint,
            &wheelsRearPaint, &rimsRearPaint, &brakesRearPaint, &wheelsFrontPaint, &rimsFrontPaint, &brakesFrontPaint};
}

// The same rule holds for the single colours: one left out here would not be refreshed before
// saving.
std::vector<CarData::ColorSerializable*> CarData::ColorEntries() { return {&windowColor, &neonColor, &lightsColor}; }

// Gives nullopt only when the root is not a CarData object. Trouble inside a group ends in that
// group's fallback, so a caller who needs to know about it must pass `notes`.
std::optional<CarData> CarData::FromDocument(const nrbf::Document& doc, ReadNotes* notes) {
    const nrbf::Object* root = doc.RootObject();
    if (!root || root->kind != nrbf::Object::Kind::Class || doc.ClassOf(*root)->name != "CarData") return std::nullopt;
    KeyedReader r(doc, *root, notes);
    CarData c;
    // Keep this order: the wheel fitment needs the clearance from the body kit, and HoldTuning()
    // must see the final values.
    ReadUpgrades(r, c);
    ReadBodyKit(r, c);
    ReadExhaust(r, c);
    ReadWheelFitment(r, c);
    ReadPaintGroup(r, c);
    ReadWheels(r, c);
    ReadNeon(r, c);
    ReadDecals(r, c);
    HoldTuning(r, c);
    return c;
}

// Not const, because it brings the stored colour fields up to date before it builds the document.
nrbf::Document CarData::ToDocument() {
    for (auto* p : PaintEntries()) p->PrepareForSave();
    for (auto* c : ColorEntries()) c->PrepareForSave();

    records::DocumentBuilder b;
    // Members are looked up by name when read, so each key here must match its reader above; a
    // changed name sends its group to the fallback.
    auto root = b.BeginObject("CarData");
    b.BoolArray(root, "engine", engine);
    b.BoolArray(root, "engineBlock", engineBlock);
    b.BoolArray(root, "transmission", transmission);
    b.BoolArray(root, "suspension", suspension);
    b.BoolArray(root, "nitro", nitro);
    b.BoolArray(root, "tires", tires);
    b.BoolArray(root, "brakes", brakes);
    b.BoolArray(root, "mass", mass);
    b.BoolArray(root, "turbo", turbo);
    b.Single(root, "finalDriveRatio", finalDriveRatio);
    b.SingleArray(root, "gearRatios", gearRatios);
    b.ObjectMember(root, "all_carPaint", PaintObject(b, allCarPaint));
    b.ObjectMember(root, "car_bodyPaint", PaintObject(b, carBodyPaint));
    b.ObjectMember(root, "roofPaint", PaintObject(b, roofPaint));
    b.ObjectMember(root, "doorsPaint", PaintObject(b, doorsPaint));
    b.ObjectMember(root, "truncPaint", PaintObject(b, trunkPaint));
    b.ObjectMember(root, "mirrorsPaint", PaintObject(b, mirrorsPaint));
    b.ObjectMember(root, "windowColor", ColorObject(b, windowColor));
    b.ObjectMember(root, "neonColor", ColorObject(b, neonColor));
    b.Int32(root, "neonType", neonType);
    b.ObjectMember(root, "lightsColor", ColorObject(b, lightsColor));
    b.ObjectMember(root, "wingPaint", PaintObject(b, wingPaint));
    b.ObjectMember(root, "skirtPaint", PaintObject(b, skirtPaint));
    b.ObjectMember(root, "hoodPaint", PaintObject(b, hoodPaint));
    b.ObjectMember(root, "bumperFPaint", PaintObject(b, frontBumperPaint));
    b.ObjectMember(root, "bumperRPaint", PaintObject(b, rearBumperPaint));
    b.ObjectMember(root, "wheelsRearPaint", PaintObject(b, wheelsRearPaint));
    b.ObjectMember(root, "rimsRearPaint", PaintObject(b, rimsRearPaint));
    b.ObjectMember(root, "brakesRearPaint", PaintObject(b, brakesRearPaint));
    b.ObjectMember(root, "wheelsFrontPaint", PaintObject(b, wheelsFrontPaint));
    b.ObjectMember(root, "rimsFrontPaint", PaintObject(b, rimsFrontPaint));
    b.ObjectMember(root, "brakesFrontPaint", PaintObject(b, brakesFrontPaint));
    b.Int32(root, "bumperF", frontBumper);
    b.Int32(root, "bumperR", rearBumper);
    b.Int32(root, "skirt", skirt);
    b.Int32(root, "hood", hood);
    b.Int32(root, "wing", wing);
    b.Int32(root, "exhaustTip", exhaustTip);
    b.Int32(root, "exhaustTipSize", exhaustTipSize);
    b.Int32(root, "clearance", clearance);
    b.Int32(root, "clearanceAngle", clearanceAngle);
    b.Int32(root, "wheelsTrackWidthFront", wheelsTrackWidthFront);
    b.Int32(root, "wheelsTrackWidthRear", wheelsTrackWidthRear);
    b.Int32(root, "wheelsCamberFront", wheelsCamberFront);
    b.Int32(root, "wheelsCamberRear", wheelsCamberRear);
    b.Int32(root, "wheelsWidthFront", wheelsWidthFront);
    b.Int32(root, "wheelsWidthRear", wheelsWidthRear);
    b.Int32(root, "brakesAngleFront", brakesAngleFront);
    b.Int32(root, "brakesAngleRear", brakesAngleRear);
    b.Int32(root, "wheelsRear", wheelsRear);
    b.Int32(root, "wheelsFront", wheelsFront);
    b.Int32(root, "inchesRear", inchesRear);
    b.Int32(root, "inchesFront", inchesFront);
    // Must be written even for a car without vinyls, since ReadDecals() does not look at the array
    // when this key is missing.
    b.Int32(root, "decalsCount", static_cast<std::int32_t>(decals.size()));
    std::vector<nrbf::ObjectIndex> layers;
    layers.reserve(decals.size());
    // The layer objects are added first because the array refers to them by index; their order
    // here is the layer order on loading.
    for (const auto& d : decals) layers.push_back(DecalObject(b, d));
    b.ObjectArray(root, "decals", kDecal, layers);
    return b.Finish(root);
}

// Tells two failures apart: a stream that cannot be decoded, with the decoder's own message, and
// one that decodes but holds some other record.
CarData::ReadResult CarData::Deserialize(std::span<const std::uint8_t> bytes, std::size_t& offset) {
    ReadResult out;
    auto r = nrbf::ReadStream(bytes, offset);
    if (!r) {
        out.error = ReadError::Serialization;
        out.message = r.error;
        return out;
    }
    out.data = FromDocument(*r.document);
    if (!out.data) {
        out.error = ReadError::NotCarData;
        out.message = "the stream's root is not a CarData record";
    }
    return out;
}

CarData::ReadResult CarData::ReadFile(const std::string& path) {
    auto bytes = engine::Files::ReadAll(path);
    if (!bytes) {
        ReadResult out;
        out.error = ReadError::File;
        out.message = "cannot open " + path;
        return out;
    }
    // Reading starts at the first byte, and the offset is not looked at afterwards, so this
    // function does not check for extra bytes after the record.
    std::size_t offset = 0;
    return Deserialize(*bytes, offset);
}

void CarData::Serialize(std::vector<std::uint8_t>& out) {
    nrbf::WriteStream(ToDocument(), out);  // built by us, so it always fits its types
}

bool CarData::WriteFile(const std::string& path) {
    engine::Bytes bytes;
    // The whole record is built in memory before the file is touched; the result tells whether the
    // write succeeded.
    Serialize(bytes);
    return engine::Files::WriteAtomic(path, bytes);
}
