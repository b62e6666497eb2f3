#pragma once
// One owned car's set-up: installed upgrades, gear ratios, paint, body kit, wheels and vinyl
// layers. Stored as a keyed MS-NRBF record; the same bytes travel to other players online.
#include "engine/core/Files.h"
#include "engine/core/Math.h"
#include "game/records/Nrbf.h"
#include "game/records/ReadNotes.h"
#include "game/records/TuningRanges.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct CarDataReadResult;

class CarData {
public:
    struct CarPaint {
        std::int32_t material = 0;
        std::array<engine::Color, 2> color{engine::Color::Black(), engine::Color::Black()};  // in memory only
        float clrR_0 = 0, clrG_0 = 0, clrB_0 = 0, clrR_1 = 0, clrG_1 = 0, clrB_1 = 0;

        void PrepareForSave();
        void SetColors();
    };

    struct ColorSerializable {
        float r = 0, g = 0, b = 0;
        engine::Color color = engine::Color::Black();  // in memory only

        void PrepareForSave();
        void SetColor();
    };

    struct DecalSerializable {
        std::int32_t layer = 0;
        std::string texture_name;
        std::int32_t type = 0;  // Decal.Side
        bool flip = false;
        float rotation = 0, perspective = 0, posX = 0, posY = 0, scaleX = 0, scaleY = 0;
        float color_R = 0, color_G = 0, color_B = 0;
    };

    static constexpr std::size_t kEngine = 11, kEngineBlock = 8, kTransmission = 5, kSuspension = 7,
                                 kNitro = 3, kTires = 3, kBrakes = 7, kMass = 6, kTurbo = 3, kGears = 7;
    static constexpr std::int32_t kInchesMin = TuningRanges::inches.min, kInchesMax = TuningRanges::inches.max;
    static constexpr std::int32_t kBrakesAngleDefault = 165;

    bool paintLoaded = false;
    std::vector<bool> engine = std::vector<bool>(kEngine);
    std::vector<bool> engineBlock = std::vector<bool>(kEngineBlock);
    std::vector<bool> transmission = std::vector<bool>(kTransmission);
    std::vector<bool> suspension = std::vector<bool>(kSuspension);
    std::vector<bool> nitro = std::vector<bool>(kNitro);
    std::vector<bool> tires = std::vector<bool>(kTires);
    std::vector<bool> brakes = std::vector<bool>(kBrakes);
    std::vector<bool> mass = std::vector<bool>(kMass);
    std::vector<bool> turbo = std::vector<bool>(kTurbo);
    float finalDriveRatio = 0;
    std::vector<float> gearRatios = std::vector<float>(kGears);
    CarPaint allCarPaint, carBodyPaint, roofPaint, doorsPaint, trunkPaint, mirrorsPaint;
    ColorSerializable windowColor;
    ColorSerializable neonColor;
    std::int32_t neonType = 0;
    ColorSerializable lightsColor;
    CarPaint wingPaint, skirtPaint, hoodPaint, frontBumperPaint, rearBumperPaint;
    CarPaint wheelsRearPaint, rimsRearPaint, brakesRearPaint;
    CarPaint wheelsFrontPaint, rimsFrontPaint, brakesFrontPaint;
    std::int32_t frontBumper = 0, rearBumper = 0, skirt = 0, hood = 0, wing = 0;
    std::int32_t exhaustTip = 0, exhaustTipSize = 0;
    std::int32_t clearance = 0, clearanceAngle = 0;
    std::int32_t wheelsTrackWidthFront = 0, wheelsTrackWidthRear = 0;
    std::int32_t wheelsCamberFront = 0, wheelsCamberRear = 0;
    std::int32_t wheelsWidthFront = 0, wheelsWidthRear = 0;
    std::int32_t brakesAngleFront = kBrakesAngleDefault, brakesAngleRear = kBrakesAngleDefault;
    std::int32_t wheelsRear = 0, wheelsFront = 0;
    std::int32_t inchesRear = kInchesMin, inchesFront = kInchesMin;
    std::vector<DecalSerializable> decals;

    CarData() = default;  // a new record

    // The keyed constructor: rebuilds a record from a stream whose root is a "CarData" record,
    // group by group with the fallbacks and warnings of older or damaged records.
    static std::optional<CarData> FromDocument(const nrbf::Document& doc, ReadNotes* notes = nullptr);
    // Writing: prepares every paint and colour entry, then builds the 55 keys in order.
    nrbf::Document ToDocument();

    // Why a stream could not become a record.
    enum class ReadError { None, Serialization, NotCarData, File };
    using ReadResult = CarDataReadResult;
    // Reads one stream at `offset` and advances past it.
    static ReadResult Deserialize(std::span<const std::uint8_t> bytes, std::size_t& offset);
    static ReadResult ReadFile(const std::string& path);
    // Appends this record's stream.
    void Serialize(std::vector<std::uint8_t>& out);
    // Writes the record's file through a temporary file, so a failed write keeps the old one.
    bool WriteFile(const std::string& path);

    std::vector<CarPaint*> PaintEntries();
    std::vector<ColorSerializable*> ColorEntries();
};

struct CarDataReadResult {
    std::optional<CarData> data;
    CarData::ReadError error = CarData::ReadError::None;
    std::string message;
};
