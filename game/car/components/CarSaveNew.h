#pragma once
// The car's record store: finds and reads the car's file (or makes a new record with the
// model's default paint), applies the record through the car's components, copies the
// components' state back after a purchase and writes the file.
#include "engine/core/Component.h"
#include "game/car/components/CarPaint.h"
#include "game/car/components/CarTuningParts.h"
#include "game/car/components/CarUpgrade.h"
#include "game/records/CarData.h"

#include <memory>
#include <string>


class Car;

class CarSaveNew : public engine::Component {
public:
    using WheelsSide = CarTuningParts::WheelsSide;

    Car* car = nullptr;
    // The car's record; present from LoadFromFile on.
    std::unique_ptr<CarData> data;

    CarSaveNew() = default;
    CarSaveNew(const CarSaveNew& other) : Component(other) {} // a copy loads its own record

    void Init();
    void LoadFromFile();
    void SaveToFile();

    void LoadPartUpgrade(CarUpgrade::Part p);
    void LoadAllUpgrade();
    void SavePartUpgrade(CarUpgrade::Part p);

    void LoadTuning();
    void SaveTuning();
    void LoadAllWheels();
    void SaveWheels(WheelsSide side);

    void LoadPartPaint(CarPaint::Part p);
    void LoadAllPaint();
    void SavePartPaint(CarPaint::Part p);
    void SaveAllPaint();

    void LoadDecals();
    void SaveDecals();

    // The car's file: data folder + "/" + id + "_" + occurrence; empty when the id is not in
    // the catalogue (such a name never becomes a path).
    std::string FilePath() const;
    // The file of an older version, named by the id alone.
    std::string OldFilePath() const;
    // A car file the loader read ahead (its stream parsed on the job pool): the next
    // LoadFromFile of that path takes this record instead of reading the file again.
    static void OfferRecord(const std::string& path, CarData::ReadResult read);
    static void WithdrawRecord(const std::string& path);
    // The file of the current garage place's copy of `carName`, as LoadFromFile reads it.
    static std::string FilePathFor(const std::string& carName);
    // The record's entry for a body-like part; null for the others.
    CarData::CarPaint* BodyEntry(CarPaint::Part p);
    // The record's entries of a wheel part for one axle.
    CarData::CarPaint* WheelEntry(CarPaint::Part p, bool rear);

private:
    void ApplyPaintEntry(CarPaint::Part p, const CarData::CarPaint& entry);
    void StorePaintEntry(CarPaint::Part p, CarData::CarPaint& entry);
    void SaveWheelPartPaint(CarPaint::Part p);
    void LoadWheelPartPaint(CarPaint::Part p);
    std::vector<bool>* RecordList(CarUpgrade::Part p);
    std::vector<bool>* UpgradeList(CarUpgrade::Part p);
    void ShowCageFromMass();
};
