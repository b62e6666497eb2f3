// Every car id, loaded through the scene's loader with a stored record, shows that record:
// the upgrades in the vehicle settings, the body kit, the wheels, the paint and the vinyls.
#include "StoredCarScene.h"

#include "content/cars/CarModelData.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/vehicle/Axles.h"
#include "engine/vehicle/Drivetrain.h"
#include "game/car/Car.h"
#include "game/car/components/CarDecals.h"
#include "game/car/components/CarPaint.h"
#include "game/car/components/CarSaveNew.h"
#include "game/car/components/CarTuningNew.h"
#include "game/car/components/CarUpgrade.h"

#include <algorithm>
#include <cmath>

using namespace engine;
using Part = CarPaint::Part;
using Side = CarTuningParts::WheelsSide;

namespace {

// Rim ids run from 1 to this number; 0 is kept for the stock wheel.
constexpr int kRimModels = 62;

// Alpha is not compared, so two colours that differ only in opacity count as near.
bool Near(const Color& a, const Color& b, float eps = 1e-4f) {
    return std::fabs(a.r - b.r) < eps && std::fabs(a.g - b.g) < eps && std::fabs(a.b - b.b) < eps;
}

// An empty list counts as nothing owned.
bool AnyOwned(const std::vector<bool>& v) { return std::find(v.begin(), v.end(), true) != v.end(); }

// The fixture record, turned a little per car so that no two cars store the same set-up:
// body kit indexes (some beyond the model's variants), rims and sizes, colours, vinyl pictures.
// Every fifth car owns no upgrades at all.
CarData RecordFor(const CarData& fixture, int i) {
    CarData d = fixture;
    d.frontBumper = i % 7;
    d.rearBumper = i % 3;
    d.skirt = (i + 1) % 5;
    d.hood = i % 6;
    d.wing = (i + 2) % 8;
    // Never 0, so each car made here has custom rear rims: i = 13 gives 1 + 65 % 62 = 4. The front
    // gets 0, the stock wheel, when i is 1, 5, 9 and so on.
    d.wheelsRear = 1 + (i * 5) % kRimModels;
    d.wheelsFront = i % 4 == 1 ? 0 : 1 + (i * 3) % kRimModels;
    d.inchesRear = 16 + i % 6;
    // The indexes that get 23 (2, 8, 14, 20) are never ones with stock front wheels, so the
    // oversized value always meets a fitted rim and tyre.
    d.inchesFront = i % 6 == 2 ? 23 : 16 + (i + 2) % 6; // 23 is past the largest size
    // Stays below 1 for the 25 cars the test insists on; the last one, i = 24, gets 0.96.
    float t = float(i) / 25.f;
    d.carBodyPaint.color[0] = Color(t, 0.5f, 1.f - t, 1.f);
    d.hoodPaint.color[0] = Color(1.f - t, t, 0.25f, 1.f);
    d.hoodPaint.material = i % 5;
    // Picture names run from "1" to "600": car 2, layer 3 gives 1 + (74 + 33) % 600 = 108. Each
    // name has to exist as a picture, since ExpectVinyls requires every layer to have its image.
    for (size_t k = 0; k < d.decals.size(); ++k) d.decals[k].texture_name = std::to_string(1 + (i * 37 + int(k) * 11) % 600);
    // Fills the lists with false instead of clearing them, because ExpectUpgrades compares whole
    // vectors and their lengths must still match.
    if (i % 5 == 4)
        for (auto* list : {&d.engine, &d.engineBlock, &d.transmission, &d.suspension, &d.nitro, &d.tires, &d.brakes,
                           &d.mass, &d.turbo})
            std::fill(list->begin(), list->end(), false);
    return d;
}

// Compares the owned parts with the record first, then looks for their effect on the drivetrain,
// axles and body mass, measured against the model's own figures. A failed ASSERT leaves only this
// helper; the test goes on with the next one.
void ExpectUpgrades(const CarData& rec, const content::CarModelData& m, Car& car) {
    CarUpgrade& up = *car.upgrade;
    EXPECT_EQ(up.engine, rec.engine);
    EXPECT_EQ(up.engineBlock, rec.engineBlock);
    EXPECT_EQ(up.transmission, rec.transmission);
    EXPECT_EQ(up.suspension, rec.suspension);
    EXPECT_EQ(up.nitro, rec.nitro);
    EXPECT_EQ(up.tires, rec.tires);
    EXPECT_EQ(up.brakes, rec.brakes);
    EXPECT_EQ(up.mass, rec.mass);
    EXPECT_EQ(up.turbo, rec.turbo);

    ASSERT_TRUE(car.drivetrain && car.axles && car.rigidbody);
    const Drivetrain& d = *car.drivetrain;
    // the stored final drive and the stored ratios of the gears the model has; a zero keeps the model's
    EXPECT_FLOAT_EQ(d.finalDriveRatio, rec.finalDriveRatio != 0 ? rec.finalDriveRatio : m.finalDrive);
    // Two entries come before the model's ratios, so model gear g sits at g + 2: a model with five
    // ratios has seven entries, and its first is at index 2. The record needs a ratio, or a zero,
    // for each of the model's gears.
    ASSERT_EQ(d.gearRatios.size(), m.gearRatios.size() + 2);
    for (size_t g = 0; g < m.gearRatios.size(); ++g)
        EXPECT_FLOAT_EQ(d.gearRatios[g + 2], rec.gearRatios[g] != 0 ? rec.gearRatios[g] : m.gearRatios[g]) << "gear " << g;

    const bool power = AnyOwned(rec.engine) || AnyOwned(rec.engineBlock);
    // Comparing two truth values checks both directions: owned parts must raise the figure, and
    // without them it must not be raised. Turbo and nitro below work the same way.
    EXPECT_EQ(d.powerMultiplier > 1.f, power);
    EXPECT_EQ(d.turboPower > 0.f, AnyOwned(rec.turbo));
    EXPECT_EQ(d.nitroPower > 0.f, AnyOwned(rec.nitro));
    if (AnyOwned(rec.mass)) EXPECT_LT(car.rigidbody->mass, m.mass);
    else EXPECT_FLOAT_EQ(car.rigidbody->mass, m.mass);
    const Axles& a = *car.axles;
    if (AnyOwned(rec.brakes)) EXPECT_GT(a.frontAxle.brakeFrictionTorque, m.brakeTorqueFront);
    else EXPECT_FLOAT_EQ(a.frontAxle.brakeFrictionTorque, m.brakeTorqueFront);
    // Element 2 alone decides on competition tyres, whatever else is owned. A record with other
    // tyre elements but not this one matches neither branch, so its tyre type is not checked.
    if (rec.tires[2]) {
        EXPECT_EQ(a.frontAxle.tyreType, TyreType::CompetitionFront);
        EXPECT_EQ(a.rearAxle.tyreType, TyreType::CompetitionRear);
    } else if (!AnyOwned(rec.tires)) {
        EXPECT_EQ(a.frontAxle.tyreType, TyreType::StreetFront);
        EXPECT_EQ(a.rearAxle.tyreType, TyreType::StreetRear);
    }
}

// Checks that each kind of body part has as many variants as the model data says, and that exactly
// one of them is switched on.
void ExpectBodyKit(const CarData& rec, const content::CarModelData& m, CarTuningNew& t) {
    struct Kind {
        const char* name;
        std::vector<Ref<Object>>& list;
        int count, stored;
    };
    Kind kinds[] = {{"front bumper", t.frontBumpers, m.frontBumpers, rec.frontBumper},
                    {"rear bumper", t.rearBumpers, content::RearBumperCount(m), rec.rearBumper},
                    {"skirt", t.skirts, m.skirts, rec.skirt},
                    {"hood", t.hoods, m.hoods, rec.hood},
                    {"wing", t.wings, m.wings, rec.wing}};
    for (Kind& k : kinds) {
        ASSERT_EQ(int(k.list.size()), k.count) << k.name;
        // With four variants, a stored 6 shows variant 0 and a stored 3 shows variant 3.
        int shown = k.stored < k.count ? k.stored : 0; // a variant the model lacks shows the stock part
        for (int v = 0; v < k.count; ++v) {
            ASSERT_TRUE(k.list[size_t(v)]) << k.name << v;
            EXPECT_EQ(k.list[size_t(v)]->ActiveSelf(), v == shown) << k.name << " variant " << v << " of stored " << k.stored;
        }
    }
}

// Gives null when the object, the path, the renderer or the mesh is absent, so callers assert on
// the result before using it.
const Mesh* MeshBelow(Object* o, const std::string& path) {
    Object* part = o ? o->Find(path) : nullptr;
    auto* r = part ? part->GetComponent<MeshRenderer>() : nullptr;
    return r ? r->mesh.get() : nullptr;
}

// Wheels are numbered front left, front right, rear left, rear right, so indexes below 2 take the
// front rim and size from the record and the others take the rear ones.
void ExpectWheels(const CarData& rec, CarTuningNew& t, Object& root) {
    for (int i = 0; i < 4; ++i) {
        const bool front = i < 2;
        const int rim = front ? rec.wheelsFront : rec.wheelsRear;
        // The expected size is the stored one brought into 16 to 21, so the stored 23 becomes 21
        // and the tyre model looked up below is "Wheels/21inches".
        const int inches = std::clamp(front ? rec.inchesFront : rec.inchesRear, 16, 21);
        SCOPED_TRACE("wheel " + std::to_string(i) + " rim " + std::to_string(rim));
        // Checked before the stock-wheel branch, so the size must be right even on an axle without
        // custom rims.
        EXPECT_EQ(front ? t.inchesFront : t.inchesRear, inches);
        Object* stock = root.Find(std::string(i == 0 ? "wfl" : i == 1 ? "wfr" : i == 2 ? "wrl" : "wrr") + "/wheel/wheel");
        ASSERT_TRUE(stock);
        // With rim 0 nothing may be fitted and the stock wheel stays visible; with any other rim
        // the stock wheel must be hidden, or both would be drawn in the same place.
        if (rim == 0) {
            EXPECT_EQ(t.NewWheel(i), nullptr);
            EXPECT_TRUE(stock->ActiveSelf());
            continue;
        }
        EXPECT_FALSE(stock->ActiveSelf());
        ASSERT_TRUE(t.NewWheel(i));
        // the fitted rim and tyre are the stored models: same meshes as the resources
        auto rimModel = Resources::Load<ObjectTemplate>("Wheels/wheel" + std::to_string(rim));
        auto tyreModel = Resources::Load<ObjectTemplate>("Wheels/" + std::to_string(inches) + "inches");
        ASSERT_TRUE(rimModel && tyreModel);
        const Mesh* fittedRim = MeshBelow(t.NewWheel(i), "wheel_rim");
        const Mesh* modelRim = MeshBelow(&rimModel->Root(), "wheel_rim");
        ASSERT_TRUE(fittedRim && modelRim);
        // Meshes are matched by vertex count and bounding size, not by pointer, so a separate copy
        // of the same mesh passes too.
        EXPECT_EQ(fittedRim->VertexCount(), modelRim->VertexCount());
        EXPECT_NEAR(glm::length(fittedRim->Bounds().Size() - modelRim->Bounds().Size()), 0.f, 1e-4f);
        // The tyre is looked up from the rim's parent, under a name that carries the wheel index,
        // such as "tire2" for the rear left.
        Object* tyre = t.NewWheel(i)->Parent()->Find("tire" + std::to_string(i));
        const Mesh* fittedTyre = MeshBelow(tyre, "tyre");
        const Mesh* modelTyre = MeshBelow(&tyreModel->Root(), "tyre");
        ASSERT_TRUE(fittedTyre && modelTyre);
        EXPECT_NEAR(glm::length(fittedTyre->Bounds().Size() - modelTyre->Bounds().Size()), 0.f, 1e-4f);
    }
}

// Every material of the car whose name holds `token`.
std::vector<Material*> MaterialsWith(Object& root, const std::string& token) {
    // The pointers do not own the materials and hold only while the renderers keep them. A
    // material used by several renderers is listed once for each, which does no harm to callers
    // that only read.
    std::vector<Material*> out;
    for (MeshRenderer* r : root.GetComponentsInChildren<MeshRenderer>(true))
        for (auto& m : r->Materials())
            if (m && m->name.find(token) != std::string::npos) out.push_back(m.get());
    return out;
}

// Reads body paint back from the materials themselves, found by a token in their names, while
// windows, lights, neon type and rims are read through CarPaint.
void ExpectPaint(const CarData& rec, const content::CarModelData& model, Car& car, Object& root) {
    struct Panel {
        const char* token;
        const CarData::CarPaint& entry;
    };
    const Panel panels[] = {{"body", rec.carBodyPaint},     {"roof", rec.roofPaint},       {"doors", rec.doorsPaint},
                            {"trunk", rec.trunkPaint},      {"mirrors", rec.mirrorsPaint}, {"wing", rec.wingPaint},
                            {"skirt", rec.skirtPaint},      {"hood", rec.hoodPaint},       {"bumperF", rec.frontBumperPaint},
                            {"bumperR", rec.rearBumperPaint}};
    for (const Panel& p : panels) {
        auto mats = MaterialsWith(root, p.token);
        // an open car has no roof panel
        if (std::string(p.token) != "roof" || model.kind != content::BodyKind::Roadster) {
            // This check keeps the loop below from passing on nothing when no material carries the
            // token.
            EXPECT_FALSE(mats.empty()) << p.token;
        }
        for (Material* m : mats) {
            EXPECT_TRUE(Near(m->MainColor(), p.entry.color[0])) << m->name;
            EXPECT_EQ(CarPaint::FinishOf(*m), p.entry.material) << m->name;
        }
    }
    CarPaint& paint = *car.paint;
    EXPECT_TRUE(Near(paint.GetPartColor(Part::Windows), rec.windowColor.color, 1e-3f));
    EXPECT_TRUE(Near(paint.GetPartColor(Part::Lights), rec.lightsColor.color));
    EXPECT_EQ(paint.GetNeonType(), rec.neonType);
    const Color& n = rec.neonColor.color;
    // Neon counts as on when red, green and blue together reach the threshold; alpha plays no
    // part. All four strips must follow that one answer.
    const bool neonOn = n.r + n.g + n.b >= CarPaint::kNeonOffSum;
    for (int i = 0; i < 4; ++i) {
        Object* strip = root.Find("neonAndShadow/neon" + std::to_string(i));
        ASSERT_TRUE(strip);
        EXPECT_EQ(strip->ActiveSelf(), neonOn);
    }
    // rims by axle, read back where custom rims are fitted
    auto* tuning = dynamic_cast<CarTuningNew*>(car.tuning);
    ASSERT_TRUE(tuning);
    // The rim getters take no axle, so wheelsSide is set before each read to choose it, and the
    // old value is put back at the end.
    Side was = tuning->wheelsSide;
    for (bool rear : {true, false}) {
        // Stock wheels have no custom rims to read a colour from, so that axle is skipped.
        if ((rear ? rec.wheelsRear : rec.wheelsFront) == 0) continue;
        tuning->wheelsSide = rear ? Side::Rear : Side::Front;
        const CarData::CarPaint& rims = rear ? rec.rimsRearPaint : rec.rimsFrontPaint;
        EXPECT_TRUE(Near(paint.GetPartColor(Part::Rims), rims.color[0])) << (rear ? "rear" : "front") << " rims";
        EXPECT_EQ(paint.GetPartMaterial(Part::Rims), rims.material) << (rear ? "rear" : "front") << " rims";
    }
    tuning->wheelsSide = was;
}

// Pixels of the atlas inside an area's rectangles that differ from the blank base.
int ChangedPixels(const CarDecals& d, Decal::Side side) {
    const Texture& atlas = *d.decalsMainTexture;
    const Texture& base = *d.textureSource;
    // Side rectangles are in units of a 1024 atlas and are scaled to the real one: at a width of
    // 2048, k is 2 and x from 100 to 300 becomes pixels 200 to 599.
    const float k = float(atlas.Width()) / 1024.f;
    int changed = 0;
    for (const Rect& r : d.RectsOf(side)) {
        // The lower edge rounds up and the upper one down, so pixels only partly inside are left
        // out. With k = 0.5, edges 101 and 201 become 50.5 and 100.5, giving pixels 51 to 99.
        int x0 = std::max(0, int(std::ceil(k * r.XMin()))), x1 = std::min(atlas.Width(), int(k * r.XMax()));
        int y0 = std::max(0, int(std::ceil(k * r.YMin()))), y1 = std::min(atlas.Height(), int(k * r.YMax()));
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                Color a = atlas.GetPixel(x, y), b = base.GetPixel(x, y);
                // The differences of all four channels are added up, and a total of up to 0.02 is
                // taken as rounding, not as paint.
                if (std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b) + std::fabs(a.a - b.a) > 0.02f)
                    ++changed;
            }
    }
    return changed;
}

// Checks the layers against the record, then the atlas they were composed into, and last that the
// car's materials use that atlas.
void ExpectVinyls(const CarData& rec, Car& car, Object& root) {
    CarDecals& d = *car.decals;
    // Has to stop here on a mismatch, since the loop below indexes both lists with the same k.
    ASSERT_EQ(d.decalsList.size(), rec.decals.size());
    for (size_t k = 0; k < rec.decals.size(); ++k) {
        ASSERT_TRUE(d.decalsList[k]);
        EXPECT_EQ(d.decalsList[k]->imageName, rec.decals[k].texture_name);
        EXPECT_EQ(int(d.decalsList[k]->side), rec.decals[k].type);
        EXPECT_TRUE(d.decalsList[k]->decalImage) << "Vinyls/" << rec.decals[k].texture_name;
    }
    ASSERT_TRUE(d.decalsMainTexture && d.textureSource);
    EXPECT_EQ(d.decalsMainTexture->Width(), CarDecals::qualityInView); // the garage shows the fine atlas
    for (int s = 0; s < Decal::kSideCount; ++s) {
        // A side counts as layered if at least one stored vinyl names it. Such a side needs more
        // than 200 changed pixels, while a side without vinyls must match the base, so a picture
        // spilling into another area is caught.
        const bool layered = std::any_of(rec.decals.begin(), rec.decals.end(), [&](auto& l) { return l.type == s; });
        int changed = ChangedPixels(d, Decal::Side(s));
        if (layered) EXPECT_GT(changed, 200) << CarDecals::sidesStrings[size_t(s)];
        else EXPECT_EQ(changed, 0) << CarDecals::sidesStrings[size_t(s)];
        // the area's materials draw the atlas
        auto mats = MaterialsWith(root, CarDecals::sidesStrings[size_t(s)]);
        EXPECT_FALSE(mats.empty()) << CarDecals::sidesStrings[size_t(s)];
        // Compares the texture object itself, so a material still bound to an earlier atlas fails
        // even if the pixels are alike.
        for (Material* m : mats) EXPECT_EQ(m->GetTexture2D("_DecalTexMiddle"), d.decalsMainTexture) << m->name;
    }
}

class EveryCar : public StoredCarScene {};

} // namespace

// Runs store, load and check for each model in turn. The trace names the car in every failure; an
// ASSERT that fails directly in this body ends the run for the remaining cars as well.
TEST_F(EveryCar, LoadsWithItsStoredRecordAndShowsIt) {
    const CarData fixture = Fixture();
    const auto& models = content::CarModels();
    ASSERT_EQ(models.size(), 25u);
    for (size_t i = 0; i < models.size(); ++i) {
        const content::CarModelData& m = models[i];
        SCOPED_TRACE(m.id);
        // the first car stores the fixture just as it came
        CarData rec = i == 0 ? fixture : RecordFor(fixture, int(i));
        // The record must be stored under the car's id before Load, which is given only that id to
        // find it by.
        Store(m.id, rec);
        int called = 0;
        // No frame is stepped between this call and the checks after it, so loading must be
        // complete, and the callback run exactly once, by the time Load returns.
        loader->Load(m.id, false, [&] { ++called; });
        ASSERT_FALSE(loader->IsCarLoading);
        EXPECT_EQ(called, 1);
        ASSERT_TRUE(loader->loadedCarObject && loader->car);
        Object& root = *loader->loadedCarObject;
        EXPECT_EQ(root.Name(), m.id);
        Car& car = *loader->car;
        ASSERT_TRUE(car.save && car.save->data && car.upgrade && car.paint && car.decals);
        EXPECT_TRUE(car.save->data->paintLoaded);
        auto* tuning = dynamic_cast<CarTuningNew*>(car.tuning);
        ASSERT_TRUE(tuning);
        // One frame runs before the helpers look at the car, so they see its state after an update
        // and not just after loading.
        rt.Step(1.f / 60.f);

        ExpectUpgrades(rec, m, car);
        ExpectBodyKit(rec, m, *tuning);
        ExpectWheels(rec, *tuning, root);
        ExpectPaint(rec, m, car, root);
        ExpectVinyls(rec, car, root);
    }
}
