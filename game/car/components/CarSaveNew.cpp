/*
 * Moves a car's settings between three places: the file, the record in `data`, and the components
 * of the live car. LoadFromFile fills the record first; the other Load methods then push its
 * sections onto the car, and wheels have to be fitted before their paint can be applied. The Save
 * methods copy the car's state back into the record, and nothing reaches the disk until
 * SaveToFile. Records read ahead of time can be handed over by path and are used once in place of
 * a file read. Invalid indices are replaced by stock parts on the way to the car.
 */
#include "game/car/components/CarSaveNew.h"

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/render/Texture.h"
#include "engine/vehicle/CarController.h"
#include "game/car/Car.h"
#include "game/car/components/CarDecals.h"
#include "game/records/CarParams.h"
#include "game/records/PlayerData.h"
#include "game/records/Vinyls.h"

#include <algorithm>
#include <optional>
#include <string>

using namespace engine;
using Part = CarPaint::Part;

namespace {

bool DealerScene() { return SceneManager::ActiveSceneName() == "autoshow"; }

bool HeldInGarage(const std::string& id) {
    if (!PlayerData::data) return false;
    const auto& places = PlayerData::data->garagePlace;
    return std::find(places.begin(), places.end(), id) != places.end();
}

// A copy sized as the receiver expects, so a damaged record never indexes past a list.
void CopyList(const std::vector<bool>& from, std::vector<bool>& to) {
    // The receiver's length wins over the source's. Three flags copied into a list of six give
    // those three and then three false; a list that is too long is cut off.
    size_t n = to.size();
    to = from;
    to.resize(n, false);
}

// A finished read waiting for the car whose file path it carries. The list is static, so whichever
// CarSaveNew loads that path first takes the entry.
struct OfferedRecord {
    std::string path;
    CarData::ReadResult read;
};
std::vector<OfferedRecord>& Offered() {
    static std::vector<OfferedRecord> records;
    return records;
}

std::optional<CarData::ReadResult> TakeOffered(const std::string& path) {
    auto& records = Offered();
    for (auto it = records.begin(); it != records.end(); ++it)
        if (it->path == path) {
            // The result is moved out before the erase, which destroys the entry. Removing it
            // makes sure that a second load of the same path reads the file again and does not get
            // an outdated record.
            std::optional<CarData::ReadResult> read = std::move(it->read);
            records.erase(it);
            return read;
        }
    return std::nullopt;
}

// A stored index the model cannot show falls back to the stock part.
std::int32_t Fitting(std::int32_t index, int count) { return index >= 0 && index < count ? index : 0; }

} // namespace

void CarSaveNew::Init() { car = GetObject()->GetComponent<Car>(); }

void CarSaveNew::OfferRecord(const std::string& path, CarData::ReadResult read) {
    TakeOffered(path); // the newer read replaces an unused one
    Offered().push_back({path, std::move(read)});
}

void CarSaveNew::WithdrawRecord(const std::string& path) { TakeOffered(path); }

// The garage id is part of the file name, so cars of the same model can have separate records. An
// invalid name gives an empty path, which LoadFromFile treats as no record and SaveToFile as a
// failed save.
std::string CarSaveNew::FilePathFor(const std::string& carName) {
    std::string name = carName + "_" + std::to_string(Car::GarageIdOf(carName));
    return PlayerData::ValidCarFileName(name) ? PlayerData::CarFilePath(name) : "";
}

std::string CarSaveNew::FilePath() const {
    if (!car) return "";
    return FilePathFor(car->carName);
}

// The older name has no garage id after the car's name. The car must be in CarParams before its
// name is made into a path.
std::string CarSaveNew::OldFilePath() const {
    if (!car || !CarParams::Contains(car->carName)) return "";
    return PlayerData::CarFilePath(car->carName);
}

// ---- file ----

void CarSaveNew::LoadFromFile() {
    CarPaint* paint = car ? car->paint : nullptr;
    const std::string path = FilePath();
    // The order of these tests matters: FilePath is empty when `car` is null, so the last test
    // reads car->carName only when there is a car.
    if (DealerScene() || path.empty() || !HeldInGarage(car->carName)) {
        data = std::make_unique<CarData>();
        if (paint) paint->PaintAllDefault();
        // PaintAllDefault changes just the materials. Saving right after it copies those colours
        // into the new record, so a later LoadAllPaint shows the same car.
        SaveAllPaint();
        Log::Warning("loaded all default");
        return;
    }
    // A record under the older name is taken over by garage id 1 alone, and only while nothing
    // exists under the new name, so the move cannot replace a newer record.
    if (car->garageId() == 1 && !Files::Exists(path) && Files::Exists(OldFilePath()))
        Files::Move(OldFilePath(), path);

    // only a plain file is read: anything else at that name counts as a file that cannot be opened
    CarData::ReadResult read;
    // The error is set beforehand because a missing file skips the read below and must still be
    // reported as a file error.
    read.error = CarData::ReadError::File;
    if (Files::Exists(path)) {
        // An offered read is used only while its file still exists, and it spares reading that
        // file a second time.
        auto offered = TakeOffered(path);
        read = offered ? std::move(*offered) : CarData::ReadFile(path);
    }
    if (read.data) {
        data = std::make_unique<CarData>(std::move(*read.data));
    } else {
        // After a failed read the car goes on with a fresh record, so `data` is never null once
        // this method has returned.
        data = std::make_unique<CarData>();
        Log::Warning(read.error == CarData::ReadError::Serialization ? "data SerializationException"
                                                                     : "data IOException");
    }
    // The rest of the record is kept here; the paint section alone is replaced by the defaults.
    if (!data->paintLoaded) {
        if (paint) paint->PaintAllDefault();
        SaveAllPaint();
        Log::Warning("default paint loaded");
    }
    Log::Warning("data loaded");
}

void CarSaveNew::SaveToFile() {
    if (!data || DealerScene()) return; // the dealer's cars are never stored
    const std::string path = FilePath();
    // The empty path is tested first, so WriteFile is never called with it. Both failures end in
    // the same warning, and the record in memory stays usable.
    if (path.empty() || !data->WriteFile(path)) {
        Log::Warning("data save IOException");
        return;
    }
    Log::Warning("data saved");
}

// ---- upgrades ----

std::vector<bool>* CarSaveNew::RecordList(CarUpgrade::Part p) {
    // Callers must have checked `data`. Null means that the part has no list of flags; gear ratios
    // are such a part and are copied separately.
    switch (p) {
    case CarUpgrade::Part::Engine: return &data->engine;
    case CarUpgrade::Part::EngineBlock: return &data->engineBlock;
    case CarUpgrade::Part::Transmission: return &data->transmission;
    case CarUpgrade::Part::Suspension: return &data->suspension;
    case CarUpgrade::Part::Nitro: return &data->nitro;
    case CarUpgrade::Part::Tires: return &data->tires;
    case CarUpgrade::Part::Brakes: return &data->brakes;
    case CarUpgrade::Part::Mass: return &data->mass;
    case CarUpgrade::Part::Turbo: return &data->turbo;
    default: return nullptr;
    }
}

// This must return a list for each part that RecordList does, because the load and save methods
// test only RecordList's result and then use this one directly.
std::vector<bool>* CarSaveNew::UpgradeList(CarUpgrade::Part p) {
    CarUpgrade* u = car->upgrade;
    switch (p) {
    case CarUpgrade::Part::Engine: return &u->engine;
    case CarUpgrade::Part::EngineBlock: return &u->engineBlock;
    case CarUpgrade::Part::Transmission: return &u->transmission;
    case CarUpgrade::Part::Suspension: return &u->suspension;
    case CarUpgrade::Part::Nitro: return &u->nitro;
    case CarUpgrade::Part::Tires: return &u->tires;
    case CarUpgrade::Part::Brakes: return &u->brakes;
    case CarUpgrade::Part::Mass: return &u->mass;
    case CarUpgrade::Part::Turbo: return &u->turbo;
    default: return nullptr;
    }
}

void CarSaveNew::ShowCageFromMass() {
    // The cage follows element 5 of the mass upgrades. A shorter list counts as not bought.
    if (car->tuning) car->tuning->ShowCage(data->mass.size() > 5 && data->mass[5]);
}

void CarSaveNew::LoadPartUpgrade(CarUpgrade::Part p) {
    if (!data || !car || !car->upgrade) return;
    // The upgrade component borrows the record, while `data` keeps ownership. LoadFromFile puts a
    // new record in place, so the upgrades have to be loaded again after it to renew this pointer.
    car->upgrade->record = data.get();
    if (p == CarUpgrade::Part::GearRatios) {
        car->upgrade->finalDriveRatio = data->finalDriveRatio;
        // The ratios are padded or cut to kGears on a copy, so the record keeps what the file held
        // until the next save of this part.
        std::vector<float> ratios = data->gearRatios;
        ratios.resize(CarData::kGears, 0.f);
        car->upgrade->gearRatios = ratios;
        return;
    }
    if (auto* from = RecordList(p)) CopyList(*from, *UpgradeList(p));
    if (p == CarUpgrade::Part::Mass) ShowCageFromMass();
}

void CarSaveNew::LoadAllUpgrade() {
    // GearRatios serves as the upper end of the loop. A part numbered after it would not be
    // loaded.
    for (int p = 0; p <= int(CarUpgrade::Part::GearRatios); ++p) LoadPartUpgrade(CarUpgrade::Part(p));
}

void CarSaveNew::SavePartUpgrade(CarUpgrade::Part p) {
    if (!data || !car || !car->upgrade) return;
    if (p == CarUpgrade::Part::GearRatios) {
        data->finalDriveRatio = car->upgrade->finalDriveRatio;
        data->gearRatios = car->upgrade->gearRatios;
        data->gearRatios.resize(CarData::kGears, 0.f);
        return;
    }
    if (auto* to = RecordList(p)) CopyList(*UpgradeList(p), *to);
    if (p == CarUpgrade::Part::Brakes) {
        // the discs' size follows brake element 3
        LoadAllWheels();
        // Painting reaches the wheel objects fitted at that moment, so it follows LoadAllWheels.
        // Wheels, sizes and colours all come from the record here, so changes on the car that were
        // not saved before are overwritten.
        LoadPartPaint(Part::Wheels);
        LoadPartPaint(Part::Rims);
        LoadPartPaint(Part::Brakes);
    }
    if (p == CarUpgrade::Part::Mass) ShowCageFromMass();
}

// ---- body kit and wheels ----

void CarSaveNew::LoadTuning() {
    if (!data || !car || !car->tuning) return;
    CarTuningParts& t = *car->tuning;
    using Kit = CarTuningParts::BodyKit;
    CarData& d = *data;
    // Corrected indices are written back to the record, so the next SaveToFile stores them too.
    // With five bumpers, a stored 7 becomes 0.
    d.frontBumper = Fitting(d.frontBumper, t.VariantCount(Kit::FrontBumper));
    d.rearBumper = Fitting(d.rearBumper, t.VariantCount(Kit::RearBumper));
    d.skirt = Fitting(d.skirt, t.VariantCount(Kit::Skirt));
    d.hood = Fitting(d.hood, t.VariantCount(Kit::Hood));
    d.wing = Fitting(d.wing, t.VariantCount(Kit::Wing));
    // Only a negative tip is corrected at this point, as the number of tips differs from one rear
    // bumper to another.
    d.exhaustTip = std::max(0, d.exhaustTip);
    t.SetFrontBumper(d.frontBumper);
    t.SetRearBumper(d.rearBumper);
    t.SetSkirt(d.skirt);
    t.SetHood(d.hood);
    t.SetWing(d.wing);
    t.SetExhaustTip(d.exhaustTip);
    t.SetExhaustTipSize(d.exhaustTipSize);
    t.SetClearance(d.clearance, d.clearanceAngle);
    t.SetWheelsSetup(d.wheelsTrackWidthFront, d.wheelsTrackWidthRear, d.wheelsCamberFront, d.wheelsCamberRear);
    t.SetBrakesAngle(d.brakesAngleFront, d.brakesAngleRear);
    // The flame points are fetched last, after the bumpers and the exhaust tip have been set, so
    // they belong to the kit now on the car.
    if (car->controller) car->controller->flamePoints = t.FlamePivots();
}

// Body kit, exhaust, ride height and wheel alignment are taken over here. Wheel models, inches and
// widths are left to SaveWheels, which can store a single axle.
void CarSaveNew::SaveTuning() {
    if (!data || !car || !car->tuning) return;
    CarTuningSettings s = car->tuning->Settings();
    CarData& d = *data;
    d.frontBumper = s.frontBumper;
    d.rearBumper = s.rearBumper;
    d.skirt = s.skirt;
    d.hood = s.hood;
    d.wing = s.wing;
    d.exhaustTip = s.exhaustTip;
    d.exhaustTipSize = s.exhaustTipSize;
    d.clearance = s.clearance;
    d.clearanceAngle = s.clearanceAngle;
    d.wheelsTrackWidthFront = s.wheelsTrackWidthFront;
    d.wheelsTrackWidthRear = s.wheelsTrackWidthRear;
    d.wheelsCamberFront = s.wheelsCamberFront;
    d.wheelsCamberRear = s.wheelsCamberRear;
    d.brakesAngleFront = s.brakesAngleFront;
    d.brakesAngleRear = s.brakesAngleRear;
}

void CarSaveNew::LoadAllWheels() {
    if (!data || !car || !car->tuning) return;
    CarTuningParts& t = *car->tuning;
    CarData& d = *data;
    // Brake upgrade 3 gives full-size discs, without it they are 0.9 of that. A record with fewer
    // than four flags counts as not having it.
    t.SetBrakesSizeKoef(d.brakes.size() > 3 && d.brakes[3] ? 1.f : 0.9f);
    if (!t.HasWheelModel(d.wheelsRear)) d.wheelsRear = 0;
    if (!t.HasWheelModel(d.wheelsFront)) d.wheelsFront = 0;
    WheelsSide side = t.GetWheelsSide();
    CarTuningSettings s = t.Settings();
    // SetWheels takes no axle, so the side is switched to choose one before each call. The side
    // that was selected is restored once both axles are done.
    t.SetWheelsSide(WheelsSide::Rear);
    // The stored size is held to the car's range. The inner max protects std::clamp, which needs a
    // lower bound no greater than the upper: a range of 17 to 15 is treated as 17 to 17.
    t.SetInchesRear(std::clamp(d.inchesRear, s.inchesMin, std::max(s.inchesMin, s.inchesMax)));
    t.SetWheels(d.wheelsRear);
    t.SetWheelsSide(WheelsSide::Front);
    t.SetInchesFront(std::clamp(d.inchesFront, s.inchesMin, std::max(s.inchesMin, s.inchesMax)));
    t.SetWheels(d.wheelsFront);
    t.SetWheelsSide(side);
    t.SetWheelsWidth(d.wheelsWidthFront, d.wheelsWidthRear);
}

void CarSaveNew::SaveWheels(WheelsSide side) {
    if (!data || !car || !car->tuning) return;
    CarTuningSettings s = car->tuning->Settings();
    // With one side selected, the other axle's stored values stay as they are, so front and rear
    // wheels can differ.
    if (side == WheelsSide::All || side == WheelsSide::Rear) {
        data->inchesRear = s.inchesRear;
        data->wheelsRear = s.wheelsRear;
        data->wheelsWidthRear = s.wheelsWidthRearSetting;
    }
    if (side == WheelsSide::All || side == WheelsSide::Front) {
        data->inchesFront = s.inchesFront;
        data->wheelsFront = s.wheelsFront;
        data->wheelsWidthFront = s.wheelsWidthFrontSetting;
    }
}

// ---- paint ----

CarData::CarPaint* CarSaveNew::BodyEntry(Part p) {
    // Null stands for parts kept elsewhere in the record: windows, lights and neon have fields of
    // their own, and wheel parts have one entry per axle.
    CarData& d = *data;
    switch (p) {
    case Part::All: return &d.allCarPaint;
    case Part::Body: return &d.carBodyPaint;
    case Part::Roof: return &d.roofPaint;
    case Part::Doors: return &d.doorsPaint;
    case Part::Trunk: return &d.trunkPaint;
    case Part::Mirrors: return &d.mirrorsPaint;
    case Part::Wing: return &d.wingPaint;
    case Part::Skirt: return &d.skirtPaint;
    case Part::Hood: return &d.hoodPaint;
    case Part::FrontBumper: return &d.frontBumperPaint;
    case Part::RearBumper: return &d.rearBumperPaint;
    default: return nullptr;
    }
}

// Only wheels, rims and brakes have entries here. Callers use the result without testing it, so
// they must pass one of these three.
CarData::CarPaint* CarSaveNew::WheelEntry(Part p, bool rear) {
    CarData& d = *data;
    switch (p) {
    case Part::Wheels: return rear ? &d.wheelsRearPaint : &d.wheelsFrontPaint;
    case Part::Rims: return rear ? &d.rimsRearPaint : &d.rimsFrontPaint;
    case Part::Brakes: return rear ? &d.brakesRearPaint : &d.brakesFrontPaint;
    default: return nullptr;
    }
}

void CarSaveNew::ApplyPaintEntry(Part p, const CarData::CarPaint& e) {
    CarPaint& paint = *car->paint;
    // Finish and second colour come before PaintPart because SetPaint reads both while it paints.
    // They remain set afterwards, so the entry applied last decides what GetMaterial returns.
    paint.SetMaterial(e.material);
    paint.secondColor = e.color[1];
    paint.PaintPart(p, e.color[0]);
}

void CarSaveNew::StorePaintEntry(Part p, CarData::CarPaint& e) {
    CarPaint& paint = *car->paint;
    // The finish is read from the painted material, not from the current setting. If SetMaterial
    // lowered a stored 4 to 2 on loading, 2 is what gets stored here.
    e.material = paint.GetPartMaterial(p);
    e.color[0] = paint.GetPartColor(p);
    e.color[1] = paint.GetPartSecondColor(p);
}

void CarSaveNew::LoadWheelPartPaint(Part p) {
    CarTuningParts* t = car->tuning;
    if (!t) return;
    WheelsSide side = t->GetWheelsSide();
    // With Rear selected, painting touches wheels 2 and 3 only, and with Front wheels 0 and 1.
    // That is how one paint call per axle applies two different entries.
    t->SetWheelsSide(WheelsSide::Rear);
    ApplyPaintEntry(p, *WheelEntry(p, true));
    t->SetWheelsSide(WheelsSide::Front);
    ApplyPaintEntry(p, *WheelEntry(p, false));
    t->SetWheelsSide(side);
}

void CarSaveNew::LoadPartPaint(Part p) {
    if (!data || !car || !car->paint) return;
    CarPaint& paint = *car->paint;
    switch (p) {
    case Part::Windows: paint.PaintPart(p, data->windowColor.color); break;
    case Part::Lights: paint.PaintPart(p, data->lightsColor.color); break;
    case Part::Neon:
        // SetNeonType limits the stored type and sets the blinking; the colour that follows
        // decides whether the strips are lit at all.
        paint.SetNeonType(data->neonType);
        paint.PaintPart(p, data->neonColor.color);
        break;
    case Part::Wheels:
    case Part::Rims:
    case Part::Brakes: LoadWheelPartPaint(p); break;
    default:
        if (auto* e = BodyEntry(p)) ApplyPaintEntry(p, *e);
    }
}

void CarSaveNew::LoadAllPaint() {
    // The order of the enum matters: All is 0 and paints the whole body, then the single parts
    // paint over it. Wheels come before Rims because PaintWheels takes in every child of the
    // wheel, a "wheel_rim" child included.
    for (int p = 0; p < CarPaint::kPartCount; ++p) LoadPartPaint(Part(p));
}

void CarSaveNew::SaveWheelPartPaint(Part p) {
    WheelsSide side = car->tuning ? car->tuning->GetWheelsSide() : WheelsSide::All;
    // Under All both entries are filled from the same reading, which the rear wheels supply. To
    // keep different colours per axle, select one side before saving.
    if (side == WheelsSide::All || side == WheelsSide::Rear) StorePaintEntry(p, *WheelEntry(p, true));
    if (side == WheelsSide::All || side == WheelsSide::Front) StorePaintEntry(p, *WheelEntry(p, false));
}

void CarSaveNew::SavePartPaint(Part p) {
    if (!data || !car || !car->paint) return;
    CarPaint& paint = *car->paint;
    switch (p) {
    case Part::All:
        // Painting the whole car changes all the body parts, so their entries are stored with it.
        // Left alone, they would paint the old colours back over the new one in LoadAllPaint.
        StorePaintEntry(Part::All, data->allCarPaint);
        SavePartPaint(Part::Body);
        for (Part q : {Part::Mirrors, Part::Wing, Part::Skirt, Part::Hood, Part::FrontBumper, Part::RearBumper})
            StorePaintEntry(q, *BodyEntry(q));
        break;
    case Part::Body:
        // These are the parts that PaintBody colours in one go, so they are stored together.
        for (Part q : {Part::Body, Part::Roof, Part::Doors, Part::Trunk}) StorePaintEntry(q, *BodyEntry(q));
        break;
    case Part::Windows: data->windowColor.color = paint.GetPartColor(p); break;
    case Part::Lights: data->lightsColor.color = paint.GetPartColor(p); break;
    case Part::Neon:
        data->neonColor.color = paint.GetPartColor(p);
        data->neonType = paint.GetNeonType();
        break;
    case Part::Wheels:
        // Painting the wheels can colour the rims too, so both entries are brought up to date.
        SaveWheelPartPaint(Part::Wheels);
        SaveWheelPartPaint(Part::Rims);
        break;
    case Part::Rims:
    case Part::Brakes: SaveWheelPartPaint(p); break;
    // The parts that arrive here are single body parts, for which BodyEntry has an entry, so its
    // result is used without a null test.
    default: StorePaintEntry(p, *BodyEntry(p));
    }
}

void CarSaveNew::SaveAllPaint() {
    if (!data || !car || !car->paint) return;
    // All already covers each body part through SavePartPaint, so just the parts outside the body
    // are named besides it.
    for (Part p : {Part::All, Part::Windows, Part::Neon, Part::Lights}) SavePartPaint(p);
    CarTuningParts* t = car->tuning;
    WheelsSide side = t ? t->GetWheelsSide() : WheelsSide::All;
    // With All selected, SaveWheelPartPaint writes both the rear and the front entries; a side
    // still chosen by the player would leave one of them unsaved.
    if (t) t->SetWheelsSide(WheelsSide::All);
    for (Part p : {Part::Wheels, Part::Rims, Part::Brakes}) SavePartPaint(p);
    if (t) t->SetWheelsSide(side);
}

// ---- vinyls ----

void CarSaveNew::LoadDecals() {
    if (!data || !car || !car->decals) return;
    CarDecals& decals = *car->decals;
    // The layers are rebuilt from the record, in its order, which is also the drawing order. Edits
    // not yet passed through SaveDecals are lost here.
    decals.decalsList.clear();
    for (const auto& s : data->decals) {
        // a stored name reaches the resources only when it is one of the vinyl pictures
        if (!records::ValidVinylName(s.texture_name) || s.type < 0 || s.type >= Decal::kSideCount) {
            // The name has not passed the check, so no more than its first 16 characters go into
            // the log. The skipped layer is not on the car, so the next SaveDecals leaves it out
            // of the record.
            Log::Warning("vinyl layer skipped: " + s.texture_name.substr(0, 16));
            continue;
        }
        auto d = std::make_shared<Decal>();
        d->decalImage = Resources::Load<Texture>("Vinyls/" + s.texture_name);
        // A picture that fails to load keeps its layer: the composition skips it, and the
        // next save must not drop it from the file.
        if (!d->decalImage) Log::Warning("vinyl picture missing: " + s.texture_name);
        // The name is kept apart from the picture, so a layer without a loaded picture still knows
        // which one it wants.
        d->imageName = s.texture_name;
        // The cast relies on the range check above, since arrays with kSideCount elements are
        // indexed by side.
        d->side = Decal::Side(s.type);
        d->flip = s.flip;
        d->rotation = s.rotation;
        d->perspective = s.perspective;
        d->position = {s.posX, s.posY};
        d->scale = {s.scaleX, s.scaleY};
        // The record holds no alpha, so each layer is loaded with a full one.
        d->color = Color(s.color_R, s.color_G, s.color_B, 1.f);
        decals.decalsList.push_back(std::move(d));
    }
    // The atlas is composed once, after the list is complete. This call also runs for an empty
    // list, so vinyls of an earlier record do not stay on the car.
    decals.LoadDecals();
}

void CarSaveNew::SaveDecals() {
    if (!data || !car || !car->decals) return;
    // The stored list is rebuilt from the car's layers, so removed layers vanish from the record
    // and the order is kept. Null entries are passed over.
    data->decals.clear();
    for (auto& d : car->decals->decalsList) {
        if (!d) continue;
        CarData::DecalSerializable s;
        s.type = std::int32_t(d->side);
        s.texture_name = d->PictureName();
        s.flip = d->flip;
        s.rotation = d->rotation;
        s.perspective = d->perspective;
        s.posX = d->position.x;
        s.posY = d->position.y;
        s.scaleX = d->scale.x;
        s.scaleY = d->scale.y;
        s.color_R = d->color.r;
        s.color_G = d->color.g;
        s.color_B = d->color.b;
        data->decals.push_back(std::move(s));
        // From here on the layer counts as unchanged against the record in memory. The file still
        // needs SaveToFile.
        d->changed = false;
    }
}
