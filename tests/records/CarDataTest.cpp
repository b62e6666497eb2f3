// The car record: fixtures read with the right values, every reading group falls back on its
// own, damaged or hostile values are repaired, and what we write the runtime reads back.
#include "engine/core/Log.h"
#include "game/records/CarData.h"
#include "game/records/NrbfReader.h"
#include "game/records/NrbfText.h"
#include "tests/records/DocumentEdit.h"
#include "tests/records/Fixtures.h"
#include "tests/records/MonoReader.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

namespace {

using engine::LogCapture;
using engine::LogLevel;

nrbf::Document FixtureDoc(const std::string& name) { return fixtures::Document(name); }

// A failed read marks the test as failed and goes on with a default record, so an empty optional
// is not dereferenced and the caller's own checks still run.
CarData Read(const nrbf::Document& doc) {
    auto c = CarData::FromDocument(doc);
    EXPECT_TRUE(c.has_value());
    return c ? *c : CarData{};
}

// The fallback tests lean on these values: brake angles of 165, inches of 16, black paint and the
// list sizes come back there when a group can not be read.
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
    // Blue is taken from the record itself, so this checks red, green and alpha, and that color[0]
    // agrees with the clrB_0 field.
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
    // This record has one set of wheel values for both axles, and each is read into front and
    // rear. Ride height step 3 becomes 3 * 20 = 60, the stored 14 inches is raised to the lowest
    // size, 16, and the brake angles keep their default of 165.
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
    // Repainting the front tyres and storing the record leaves the rear tyres' stored paint.
    c.wheelsFrontPaint.color[0] = engine::Color(0, 1, 0, 1);
    // The edit is made on color, which Serialize turns into the stored clr fields. If both axles
    // shared one paint object, in memory or in the stream, the green would show up at the rear as
    // well after the round trip.
    engine::Bytes bytes;
    c.Serialize(bytes);
    std::size_t offset = 0;
    auto back = CarData::Deserialize(bytes, offset);
    ASSERT_TRUE(back.data);
    EXPECT_EQ(back.data->wheelsFrontPaint.color[0], engine::Color(0, 1, 0, 1));
    EXPECT_EQ(back.data->wheelsRearPaint.color[0], engine::Color(0.9f, 0.1f, 0.1f, 1.f));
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
    // One row per key taken out, with the warning it must cause and a check of what the record
    // then holds. The two upgrade rows show that a group is read in order: values before the gap
    // stay, while those after it hold their defaults.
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
             EXPECT_EQ(c.clearance, 100);  // the stored 60 taken as old steps of 20, held to the top one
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
             // Wheel paint is a group apart, so losing it does not mark the body paint as
             // unloaded.
             EXPECT_TRUE(c.paintLoaded);
         }},
        {"neonColor", nullptr, [](const CarData& c) {
             // The fixture has neonType 3, so 0 shows that the missing colour takes the type down
             // with it.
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
        std::vector<std::string> lines;
        for (const auto& line : log.Lines()) {
            EXPECT_EQ(line.level, LogLevel::Warning) << line.text;
            lines.push_back(line.text);
        }
        // Compares the whole log, not just the presence of the warning: a second line would mean
        // that the missing key pulled down another group. A row with a null warning expects an
        // empty log.
        EXPECT_EQ(lines, tc.warning ? std::vector<std::string>{tc.warning} : std::vector<std::string>{});
        tc.check(c);
    }
}

TEST(CarData, KeyOfTheWrongTypeCountsAsMissing) {
    nrbf::Document doc = FixtureDoc("car");
    // Both keys are still there but hold another type: a float for the bumper and a null object
    // for the neon type. The bumper breaks the tuning group after frontBumper was read, so 2
    // stays; the neon group falls back and takes its colour with it.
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
    // Values and lengths change together, so the array still agrees with its own size. The reader
    // keeps the first 11 of the 40 entries, and index 10 is still false because the added ones
    // come after it. The two gears left are followed by five zeros.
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
    // A picture name must be a plain number from 1 to 600 without leading zeros, and a side must
    // be from 0 to 4. The rows sit on both edges of each range: 600 stays and 601 goes, type 4
    // stays and 5 goes.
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
        // The second layer is valid in each case, so a bad first layer must go alone: the list
        // shrinks from two to one, the good layer moves to the front and the group does not fall
        // back. Both copies carry scaleX 2, so that check holds whichever layer is in front.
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
        EXPECT_EQ(r.data->decals.front().texture_name, tc.kept ? tc.name : "5");
        EXPECT_EQ(r.data->decals.front().scaleX, 2.f);
        EXPECT_EQ(r.data->decals.back().texture_name, "5");
    }
}

TEST(CarData, NullDecalLayerIsDropped) {
    CarData src;
    src.decals.resize(2);
    src.decals[0].texture_name = src.decals[1].texture_name = "3";
    nrbf::Document doc = src.ToDocument();
    nrbf::Object* layers = doc_edit::Member(doc, "decals");
    ASSERT_TRUE(layers);
    layers->values[0] = nrbf::Value::Null();
    LogCapture log;
    CarData c = Read(doc);
    EXPECT_EQ(c.decals.size(), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "decal layer dropped"));
}

TEST(CarData, RootOfAnotherClassIsNotACarRecord) {
    auto bytes = fixtures::Bytes("profile");
    std::size_t offset = 0;
    // The profile stream is well formed but its root is another class, which gives NotCarData. Cut
    // at 100 bytes, the same stream can not be parsed at all, which gives Serialization instead.
    auto r = CarData::Deserialize(bytes, offset);
    EXPECT_FALSE(r.data);
    EXPECT_EQ(r.error, CarData::ReadError::NotCarData);
    ASSERT_GT(bytes.size(), 100u);
    engine::Bytes broken(bytes.begin(), bytes.begin() + 100);
    offset = 0;
    EXPECT_EQ(CarData::Deserialize(broken, offset).error, CarData::ReadError::Serialization);
}

// What we write from the fixture's values the runtime reads as the fixture itself.
TEST(CarData, WrittenRecordReadsInTheRuntimeAsTheFixture) {
    CarData c = Read(FixtureDoc("car"));
    engine::Bytes bytes;
    c.Serialize(bytes);
    // The bytes go to a separate reader, not back through CarData, so a mistake made alike in
    // writing and reading can not cancel itself out.
    auto mono = mono_reader::Read(bytes, "car_written");
    ASSERT_TRUE(mono.ok) << mono.output;
    EXPECT_EQ(mono.output, fixtures::Expected("car"));
}

TEST(CarData, WriterPreparesColoursAndNeverWritesOlderKeys) {
    CarData c = Read(FixtureDoc("car_old_wheels"));
    c.hoodPaint.color[1] = engine::Color(0.25f, 0.5f, 1.f, 1.f);
    // The dump below has layer 0 for this entry, so the writer does not pass on the 7 set here.
    c.decals[0].layer = 7;
    engine::Bytes bytes;
    c.Serialize(bytes);
    auto r = nrbf::ReadStream(bytes);
    ASSERT_TRUE(r);
    std::string dump = nrbf::DumpStream(*r.document);
    // The line break before each name ties the search to the start of a line, so a longer key
    // ending in the same letters is not taken for an old one.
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
    // WriteFile does not create folders, so this call fails and leaves no file behind, which the
    // read then reports as File. The good write above needed its folder made first.
    EXPECT_FALSE(c.WriteFile(dir + "/missing-folder/celica_1"));
    EXPECT_EQ(CarData::ReadFile(dir + "/missing-folder/celica_1").error, CarData::ReadError::File);
}

// Stored set-up values outside what the menus offer are held to the menus' ranges on reading,
// each with a note; values inside stay as stored.
TEST(CarData, StoredTuningValuesAreHeldToTheMenuRanges) {
    // The key names the stored value and field the member it is read into, so one loop covers them
    // all. The last two rows are inside their ranges and must come back unchanged.
    struct Case { const char* key; std::int32_t CarData::*field; std::int32_t stored, held; };
    const std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    const Case cases[] = {
        {"exhaustTipSize", &CarData::exhaustTipSize, 250, 100},
        {"clearance", &CarData::clearance, 1000, 100},
        {"clearanceAngle", &CarData::clearanceAngle, -300, -100},
        {"wheelsTrackWidthFront", &CarData::wheelsTrackWidthFront, 500, 100},
        {"wheelsTrackWidthRear", &CarData::wheelsTrackWidthRear, -20, 0},
        {"wheelsCamberFront", &CarData::wheelsCamberFront, 1000, 100},
        {"wheelsCamberRear", &CarData::wheelsCamberRear, -50, 0},
        {"wheelsWidthFront", &CarData::wheelsWidthFront, 101, 100},
        {"wheelsWidthRear", &CarData::wheelsWidthRear, kMin, 0},
        {"brakesAngleFront", &CarData::brakesAngleFront, 0, 90},
        {"brakesAngleRear", &CarData::brakesAngleRear, 361, 240},
        {"inchesFront", &CarData::inchesFront, 99, 21},
        {"clearanceAngle", &CarData::clearanceAngle, -20, -20},
        {"brakesAngleRear", &CarData::brakesAngleRear, 200, 200},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(std::string(tc.key) + " " + std::to_string(tc.stored));
        nrbf::Document doc = FixtureDoc("car");
        ASSERT_TRUE(doc_edit::Set(doc, tc.key, nrbf::TypeInfo::Primitive(nrbf::PrimitiveType::Int32), nrbf::Value::Int32(tc.stored)));
        ReadNotes notes;
        auto c = CarData::FromDocument(doc, &notes);
        ASSERT_TRUE(c);
        EXPECT_EQ((*c).*tc.field, tc.held);
        EXPECT_EQ(notes.repairs.size(), tc.stored == tc.held ? 0u : 1u);
        // A value out of range is repaired in place and does not count as missing, so its group
        // must not fall back. The fixture's other values need no repair, which is why one change
        // gives exactly one.
        EXPECT_TRUE(notes.fallbacks.empty());
    }
}

// A stored scale of 1000 made the vinyl composition ask for a picture it could not allocate.
TEST(CarData, StoredDecalPlacementIsHeldToTheEditorRanges) {
    using Layer = CarData::DecalSerializable;
    struct Case { const char* what; float Layer::*field; float stored, held; };
    // NaN compares false with both ends of a range, so comparing alone would let it through. It is
    // replaced by a neutral value, 1 for a scale and 0 for a position or the perspective, while a
    // negative infinity goes to the lower end.
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {"scaleX", &Layer::scaleX, 1000.f, 5.f},   {"scaleY", &Layer::scaleY, 20.f, 5.f},
        {"scaleX", &Layer::scaleX, 0.f, 0.05f},    {"scaleY", &Layer::scaleY, -inf, 0.05f},
        {"scaleX", &Layer::scaleX, nan, 1.f},      {"scaleY", &Layer::scaleY, 1.75f, 1.75f},
        {"posX", &Layer::posX, 5000.f, 1024.f},    {"posY", &Layer::posY, -1e9f, -1024.f},
        {"posX", &Layer::posX, nan, 0.f},          {"posY", &Layer::posY, -40.f, -40.f},
        {"perspective", &Layer::perspective, 3.f, 1.f}, {"perspective", &Layer::perspective, -inf, -1.f},
        {"perspective", &Layer::perspective, nan, 0.f}, {"perspective", &Layer::perspective, -0.5f, -0.5f},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(std::string(tc.what) + " " + std::to_string(tc.stored));
        CarData src;
        src.decals.resize(1);
        src.decals[0].texture_name = "12";
        // Both scales start in range, so the one not under test adds no repair of its own.
        src.decals[0].scaleX = src.decals[0].scaleY = 1.f;
        src.decals[0].*tc.field = tc.stored;
        ReadNotes notes;
        auto c = CarData::FromDocument(src.ToDocument(), &notes);
        ASSERT_TRUE(c);
        ASSERT_EQ(c->decals.size(), 1u);
        EXPECT_EQ(c->decals[0].*tc.field, tc.held);
        // NaN is not equal to anything, so the NaN rows count as changed and expect one repair.
        bool same = tc.stored == tc.held;
        EXPECT_EQ(notes.repairs.size(), same ? 0u : 1u);
    }
}

// Records from before wheel fitment stored ride height in steps of 20 percent; a damaged step
// must not overflow when it is multiplied.
TEST(CarData, OlderRideHeightIsHeldBeforeItIsMultiplied) {
    struct Case { std::int32_t stored, held; };
    // The step is held to 0 to 5 first and multiplied by 20 after. 107374183 is the smallest step
    // whose product leaves 32 bits: times 20 it is 2147483660, above the limit of 2147483647. Step
    // 5 gives exactly 100, 6 and up are held to the same, and -7 gives 0.
    const Case cases[] = {{3, 60}, {5, 100}, {6, 100}, {107374183, 100}, {2147483647, 100}, {-7, 0}};
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.stored);
        nrbf::Document doc = FixtureDoc("car");
        ASSERT_TRUE(doc_edit::Drop(doc, "brakesAngleRear"));  // the fitment group falls back
        ASSERT_TRUE(doc_edit::Set(doc, "clearance", nrbf::TypeInfo::Primitive(nrbf::PrimitiveType::Int32), nrbf::Value::Int32(tc.stored)));
        CarData c = Read(doc);
        EXPECT_EQ(c.clearance, tc.held);
    }
}

} // namespace
