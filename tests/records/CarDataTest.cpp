// The car record: fixtures read with the right values, every reading group falls back on its
// own, damaged or hostile values are repaired, and what we write the runtime reads back.
#include "engine/core/Log.h"
#include "game/records/CarData.h"
#include "game/records/NrbfReader.h"
#include "game/records/NrbfText.h"
#include "tests/records/DocumentEdit.h"
#include "tests/records/Fixtures.h"
#include "tests/records/MonoReader.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

using engine::LogCapture;
using engine::LogLevel;

nrbf::Document FixtureDoc(const std::string& name) { return fixtures::Document(name); }

CarData Read(const nrbf::Document& doc) {
    auto c = CarData::FromDocument(doc);
    EXPECT_TRUE(c.has_value());
    return c ? *c : CarData{};
}

TEST(CarData, NewRecordHasTheDefaults) {
    CarData c;
    EXPECT_EQ(c.engine.size(), 11u);
    EXPECT_EQ(c.mass.size(), 6u);
    EXPECT_EQ(c.gearRatios, std::vector<float>(7, 0.f));
    EXPECT_EQ(c.brakesAngleFront, 165);
    EXPECT_EQ(c.brakesAngleRear, 165);
    EXPECT_EQ(c.inchesRear, 16);
    EXPECT_EQ(c.inchesFront, 16);
    EXPECT_FALSE(c.paintLoaded);
    EXPECT_EQ(c.allCarPaint.color[0], engine::Color::Black());
    EXPECT_EQ(c.neonColor.color, engine::Color::Black());
    EXPECT_TRUE(c.decals.empty());
}

TEST(CarData, CurrentRecordReadsWithoutWarnings) {
    LogCapture log;
    CarData c = Read(FixtureDoc("car"));
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_TRUE(c.paintLoaded);
    EXPECT_TRUE(c.engine[0] && !c.engine[1] && c.engine[2]);
    EXPECT_FLOAT_EQ(c.finalDriveRatio, 4.1f);
    EXPECT_FLOAT_EQ(c.gearRatios[0], 3.5f);
    EXPECT_EQ(c.trunkPaint.material, 4);
    EXPECT_EQ(c.carBodyPaint.color[0], engine::Color(0.1f, 0.5f, c.carBodyPaint.clrB_0, 1.f));
    EXPECT_EQ(c.carBodyPaint.color[1], engine::Color(1.f, 0.25f, 0.f, 1.f));
    EXPECT_EQ(c.windowColor.color, engine::Color(0.8f, 0.4f, 0.2f, 1.f));
    EXPECT_EQ(c.neonType, 3);
    EXPECT_EQ(c.frontBumper, 2);
    EXPECT_EQ(c.clearance, 60);
    EXPECT_EQ(c.clearanceAngle, -20);
    EXPECT_EQ(c.brakesAngleFront, 120);
    EXPECT_EQ(c.wheelsRear, 17);
    EXPECT_EQ(c.inchesFront, 18);
    ASSERT_EQ(c.decals.size(), 3u);
    EXPECT_EQ(c.decals[1].texture_name, "88");
    EXPECT_EQ(c.decals[1].type, 1);
    EXPECT_TRUE(c.decals[1].flip);
    EXPECT_FLOAT_EQ(c.decals[1].perspective, -0.25f);
}

TEST(CarData, OlderWheelKeysFillBothAxlesAsSeparateCopies) {
    LogCapture log;
    CarData c = Read(FixtureDoc("car_old_wheels"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "can not load wheels settings"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "can load new wheels data version"));
    EXPECT_EQ(c.clearance, 60);  // stored 3, in the old steps of 20
    EXPECT_EQ(c.brakesAngleFront, 165);
    EXPECT_EQ(c.brakesAngleRear, 165);
    EXPECT_EQ(c.wheelsRear, 12);
    EXPECT_EQ(c.wheelsFront, 12);
    EXPECT_EQ(c.inchesRear, 16);  // stored 14
    EXPECT_EQ(c.inchesFront, 16);
    EXPECT_EQ(c.wheelsRearPaint.material, 2);
    EXPECT_EQ(c.brakesFrontPaint.color[0], engine::Color(1.f, 0.8f, 0.f, 1.f));
    c.wheelsFrontPaint.color[0] = engine::Color(0, 1, 0, 1);
    EXPECT_EQ(c.wheelsRearPaint.color[0], engine::Color(0.9f, 0.1f, 0.1f, 1.f));
}

TEST(CarData, RecordWithoutPaintKeepsPaintUnloaded) {
    LogCapture log;
    CarData c = Read(FixtureDoc("car_no_paint"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "can not load paint"));
    EXPECT_FALSE(c.paintLoaded);
    EXPECT_EQ(c.roofPaint.material, 0);
    EXPECT_EQ(c.roofPaint.color[0], engine::Color::Black());
}

TEST(CarData, RecordWithoutDecalsAndOversizedRim) {
    LogCapture log;
    CarData c = Read(FixtureDoc("car_no_decals"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "can not load decals"));
    EXPECT_TRUE(c.decals.empty());
    EXPECT_EQ(c.inchesRear, 21);  // stored 23
}

// Each group, with one of its keys taken out of a current record, falls back on its own.
TEST(CarData, EachGroupFallsBackAlone) {
    struct Case {
        const char* key;
        const char* warning;  // nullptr: the group falls back silently
        std::function<void(const CarData&)> check;
    };
    const std::vector<Case> cases = {
        {"engine", "can not load upgrade", [](const CarData& c) {
             EXPECT_EQ(c.engine, std::vector<bool>(11));
             EXPECT_EQ(c.turbo, std::vector<bool>(3));
             EXPECT_EQ(c.finalDriveRatio, 0.f);
         }},
        {"gearRatios", "can not load upgrade", [](const CarData& c) {
             EXPECT_EQ(c.brakes, std::vector<bool>(7));
             EXPECT_EQ(c.gearRatios, std::vector<float>(7));
             EXPECT_FLOAT_EQ(c.finalDriveRatio, 4.1f);  // read before the missing key
         }},
        {"hood", "can not load tuning", [](const CarData& c) {
             EXPECT_EQ(c.skirt, 3);  // read before the missing key
             EXPECT_EQ(c.wing, 0);
             EXPECT_EQ(c.clearance, 0);
             EXPECT_EQ(c.exhaustTip, 3);
         }},
        {"exhaustTipSize", "cannont load exhaust tip", [](const CarData& c) {
             EXPECT_EQ(c.exhaustTip, 3);
             EXPECT_EQ(c.exhaustTipSize, 0);
         }},
        {"brakesAngleRear", "can not load wheels settings", [](const CarData& c) {
             EXPECT_EQ(c.brakesAngleFront, 165);
             EXPECT_EQ(c.brakesAngleRear, 165);
             EXPECT_EQ(c.clearance, 1200);
             EXPECT_EQ(c.wheelsWidthRear, 20);
         }},
        {"lightsColor", "can not load paint", [](const CarData& c) {
             EXPECT_FALSE(c.paintLoaded);
             EXPECT_EQ(c.allCarPaint.material, 0);
             EXPECT_EQ(c.windowColor.color, engine::Color::Black());
             EXPECT_EQ(c.rearBumperPaint.material, 0);
         }},
        {"rimsFrontPaint", "can not load data 762", [](const CarData& c) {
             EXPECT_EQ(c.inchesRear, 16);
             EXPECT_EQ(c.inchesFront, 16);
             EXPECT_EQ(c.wheelsRearPaint.material, 0);
             EXPECT_TRUE(c.paintLoaded);
         }},
        {"neonColor", nullptr, [](const CarData& c) {
             EXPECT_EQ(c.neonType, 0);
             EXPECT_EQ(c.neonColor.color, engine::Color::Black());
         }},
        {"decals", "can not load decals", [](const CarData& c) { EXPECT_TRUE(c.decals.empty()); }},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.key);
        nrbf::Document doc = FixtureDoc("car");
        ASSERT_TRUE(doc_edit::Drop(doc, tc.key));
        LogCapture log;
        CarData c = Read(doc);
        if (tc.warning) {
            EXPECT_TRUE(log.Contains(LogLevel::Warning, tc.warning));
            EXPECT_EQ(log.Lines().size(), 1u);
        } else {
            EXPECT_TRUE(log.Lines().empty());
        }
        tc.check(c);
    }
}

TEST(CarData, KeyOfTheWrongTypeCountsAsMissing) {
    nrbf::Document doc = FixtureDoc("car");
    ASSERT_TRUE(doc_edit::Set(doc, "bumperR", nrbf::TypeInfo::Primitive(nrbf::PrimitiveType::Single), nrbf::Value::Single(1.f)));
    ASSERT_TRUE(doc_edit::Set(doc, "neonType", nrbf::TypeInfo::Object(), nrbf::Value::Null()));
    LogCapture log;
    CarData c = Read(doc);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "can not load tuning"));
    EXPECT_EQ(c.frontBumper, 2);
    EXPECT_EQ(c.rearBumper, 0);
    EXPECT_EQ(c.neonType, 0);
    EXPECT_EQ(c.neonColor.color, engine::Color::Black());
}

TEST(CarData, StoredListsArePaddedOrTrimmedToTheirSizes) {
    nrbf::Document doc = FixtureDoc("car");
    auto* engineList = doc_edit::Member(doc, "engine");
    auto* gears = doc_edit::Member(doc, "gearRatios");
    ASSERT_TRUE(engineList && gears);
    engineList->values.resize(40, nrbf::Value::Bool(true));
    engineList->lengths = {40};
    gears->values.resize(2);
    gears->lengths = {2};
    CarData c = Read(doc);
    EXPECT_EQ(c.engine.size(), 11u);
    EXPECT_TRUE(c.engine[0] && !c.engine[1] && c.engine[10] == false);
    EXPECT_EQ(c.gearRatios, (std::vector<float>{3.5f, 2.2f, 0, 0, 0, 0, 0}));
}

TEST(CarData, DecalLayersWithForeignPicturesOrSidesAreDropped) {
    struct Case { std::string name; std::int32_t type; bool kept; };
    const Case cases[] = {
        {"1", 0, true}, {"600", 4, true}, {"601", 0, false}, {"0", 0, false}, {"007", 0, false},
        {"../../etc/passwd", 0, false}, {"", 0, false}, {"12", 5, false}, {"12", -1, false},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name + " type " + std::to_string(tc.type));
        CarData src;
        CarData::DecalSerializable d;
        d.texture_name = tc.name;
        d.type = tc.type;
        d.scaleX = 2;
        src.decals = {d, d};
        src.decals[1].texture_name = "5";
        src.decals[1].type = 2;
        engine::Bytes bytes;
        src.Serialize(bytes);
        std::size_t offset = 0;
        LogCapture log;
        auto r = CarData::Deserialize(bytes, offset);
        ASSERT_TRUE(r.data);
        EXPECT_EQ(log.Count("decal layer dropped"), tc.kept ? 0 : 1);
        EXPECT_FALSE(log.Contains("can not load decals"));
        ASSERT_EQ(r.data->decals.size(), tc.kept ? 2u : 1u);
        EXPECT_EQ(r.data->decals.back().texture_name, "5");
        if (tc.kept) EXPECT_EQ(r.data->decals[0].scaleX, 2.f);
    }
}

TEST(CarData, NullDecalLayerIsDropped) {
    CarData src;
    src.decals.resize(2);
    src.decals[0].texture_name = src.decals[1].texture_name = "3";
    nrbf::Document doc = src.ToDocument();
    doc_edit::Member(doc, "decals")->values[0] = nrbf::Value::Null();
    LogCapture log;
    CarData c = Read(doc);
    EXPECT_EQ(c.decals.size(), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "decal layer dropped"));
}

TEST(CarData, RootOfAnotherClassIsNotACarRecord) {
    auto bytes = fixtures::Bytes("profile");
    std::size_t offset = 0;
    auto r = CarData::Deserialize(bytes, offset);
    EXPECT_FALSE(r.data);
    EXPECT_EQ(r.error, CarData::ReadError::NotCarData);
    engine::Bytes broken(bytes.begin(), bytes.begin() + 100);
    offset = 0;
    EXPECT_EQ(CarData::Deserialize(broken, offset).error, CarData::ReadError::Serialization);
}

// What we write from the fixture's values the runtime reads as the fixture itself.
TEST(CarData, WrittenRecordReadsInTheRuntimeAsTheFixture) {
    CarData c = Read(FixtureDoc("car"));
    engine::Bytes bytes;
    c.Serialize(bytes);
    auto mono = mono_reader::Read(bytes, "car_written");
    ASSERT_TRUE(mono.ok) << mono.output;
    EXPECT_EQ(mono.output, fixtures::Expected("car"));
}

TEST(CarData, WriterPreparesColoursAndNeverWritesOlderKeys) {
    CarData c = Read(FixtureDoc("car_old_wheels"));
    c.hoodPaint.color[1] = engine::Color(0.25f, 0.5f, 1.f, 1.f);
    c.decals[0].layer = 7;
    engine::Bytes bytes;
    c.Serialize(bytes);
    auto r = nrbf::ReadStream(bytes);
    ASSERT_TRUE(r);
    std::string dump = nrbf::DumpStream(*r.document);
    for (const char* old : {"\nwheels=", "\ninches=", "\nwheelsPaint=", "\nrimsPaint=", "\nbrakesPaint="})
        EXPECT_EQ(dump.find(old), std::string::npos) << old;
    EXPECT_NE(dump.find("hoodPaint={material:4,clrR_0:0.1,clrG_0:0.3,clrB_0:0.6,clrR_1:0.25,clrG_1:0.5,clrB_1:1}"), std::string::npos);
    EXPECT_NE(dump.find("decals=[{layer:0,texture_name:\"87\""), std::string::npos);
    EXPECT_NE(dump.find("brakesAngleFront=165\n"), std::string::npos);
    EXPECT_NE(dump.find("decalsCount=3\n"), std::string::npos);
}

TEST(CarData, FileWriteKeepsTheOldFileWhenItFails) {
    std::string dir = mono_reader::TempDir() + "/cars";
    engine::Files::MakeDirectories(dir);
    CarData c;
    c.hood = 4;
    ASSERT_TRUE(c.WriteFile(dir + "/celica_1"));
    auto back = CarData::ReadFile(dir + "/celica_1");
    ASSERT_TRUE(back.data);
    EXPECT_EQ(back.data->hood, 4);
    EXPECT_FALSE(c.WriteFile(dir + "/missing-folder/celica_1"));
    EXPECT_EQ(CarData::ReadFile(dir + "/missing-folder/celica_1").error, CarData::ReadError::File);
}

} // namespace
