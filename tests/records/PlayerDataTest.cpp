// The profile: fixtures read with the right values, every reading group falls back on its own,
// repairs of damaged values, and what we write the runtime reads back.
#include "engine/core/Log.h"
#include "game/records/NrbfReader.h"
#include "game/records/NrbfText.h"
#include "game/records/NrbfWriter.h"
#include "game/records/PlayerData.h"
#include "tests/records/DocumentEdit.h"
#include "tests/records/Fixtures.h"
#include "tests/records/MonoReader.h"

#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <regex>

namespace {

using engine::LogCapture;
using engine::LogLevel;

nrbf::Document FixtureDoc(const std::string& name) { return fixtures::Document(name); }

// When the document gives no profile, the failure is recorded and a default profile returned, so
// the caller's checks can still run instead of using an empty optional.
PlayerData Read(const nrbf::Document& doc) {
    auto p = PlayerData::FromDocument(doc);
    EXPECT_TRUE(p.has_value());
    return p ? *p : PlayerData{};
}

const std::string kFixtureId = "6f9619ff-8b86-d011-b42d-00c04fc964ff";

TEST(PlayerData, NewProfileHasTheDefaultsAndASecureGuid) {
    LogCapture log;
    // Two profiles are made so that their ids can be compared: each must get its own.
    PlayerData a, b;
    EXPECT_EQ(a.money, 19000);
    // A vector of ten empty strings: the garage has its full number of places from the start, all
    // of them free.
    EXPECT_EQ(a.garagePlace, std::vector<std::string>(10));
    EXPECT_EQ(a.throttleControl.size(), 3u);
    EXPECT_EQ(a.races.size(), 4u);
    EXPECT_TRUE(a.bestResult.empty());
    EXPECT_FLOAT_EQ(a.musicVolume, 0.2f);
    EXPECT_TRUE(a.isAuthenticated && a.rotateCamera && a.musicEnabled && a.soundEnabled);
    // The 4 that opens the third group marks a random GUID, and the fourth group must open with 8,
    // 9, a or b, as the standard layout requires.
    const std::regex guid("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    EXPECT_TRUE(std::regex_match(a.playerId, guid)) << a.playerId;
    EXPECT_NE(a.playerId, b.playerId);
    // The id is a credential: only its first 8 characters reach the log.
    EXPECT_TRUE(log.Contains("New GUID's been created: " + a.playerId.substr(0, 8)));
    // The text from the ninth character on is looked for in each line, so a line that logged the
    // whole id would be caught too.
    for (const auto& line : log.Lines()) EXPECT_EQ(line.text.find(a.playerId.substr(8)), std::string::npos);
}

TEST(PlayerData, CurrentProfileReadsEveryField) {
    LogCapture log;
    PlayerData p = Read(FixtureDoc("profile"));
    // Making a new id writes a log line, so an empty log shows that none was made while the stored
    // one was read.
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(p.playerId, kFixtureId);
    EXPECT_EQ(p.money, 12345);
    EXPECT_EQ(p.racerLevel, 40);
    EXPECT_EQ(p.curPlace, 2);
    // The stored values differ from the defaults wherever that can be seen, as here and in the
    // fields below, so a group that fell back unnoticed would fail its check.
    EXPECT_EQ(p.garagePlace, (std::vector<std::string>{"celica", "supra", "celica", "", "", "", "", "", "", ""}));
    EXPECT_EQ(p.cameraView, 3);
    EXPECT_TRUE(p.musicEnabled);
    EXPECT_FALSE(p.soundEnabled);
    EXPECT_FLOAT_EQ(p.musicVolume, 0.7f);
    EXPECT_FALSE(p.rotateCamera);
    EXPECT_EQ(p.controls, 1);
    EXPECT_TRUE(p.speedInMPH && p.manualTransmission);
    EXPECT_FLOAT_EQ(p.sensitivity, 0.25f);
    EXPECT_FLOAT_EQ(p.steeringWheelControl[1].x, 116.5f);
    EXPECT_FLOAT_EQ(p.shiftDownControl[2].scale, 1.25f);
    EXPECT_EQ(p.races[0].rivalsCount, 5);
    EXPECT_TRUE(p.races[1].complete);
    EXPECT_FLOAT_EQ(p.races[2].posY, -570.f);
    // The outer key is the race type, and each type has its own inner map of results.
    EXPECT_EQ(p.bestResult, (records::BestResultMap{{0, {{3, 65.5f}, {7, 125.25f}}}, {1, {{2, 4321.f}}}}));
    EXPECT_FLOAT_EQ(p.totalSecondsInGame, 3600.25f);
    EXPECT_FALSE(p.isAuthenticated);
}

TEST(PlayerData, OlderProfiles) {
    PlayerData before = Read(FixtureDoc("profile_before_auth"));
    // The total time and the sign-in flag fall back together: 0 and true, the values of a new
    // profile. The money below is in another group and keeps its stored 12345.
    EXPECT_EQ(before.totalSecondsInGame, 0.f);
    EXPECT_TRUE(before.isAuthenticated);
    EXPECT_EQ(before.cameraView, 0);
    EXPECT_EQ(before.money, 12345);

    PlayerData five = Read(FixtureDoc("profile_five_places"));
    ASSERT_EQ(five.garagePlace.size(), 10u);
    // The five stored places are kept and the list is filled up with empty ones to ten, so code
    // that goes by place number finds them all.
    for (std::size_t i = 5; i < 10; ++i) EXPECT_EQ(five.garagePlace[i], "");
    // A filled first place proves that the stored list was read and then extended, not replaced by
    // the default list, which is empty throughout.
    EXPECT_FALSE(five.garagePlace[0].empty());

    PlayerData noBest = Read(FixtureDoc("profile_no_best"));
    // The result map is read in one group with the two driving settings and the races, so without
    // it these go back to false and zero as well.
    EXPECT_TRUE(noBest.bestResult.empty());
    EXPECT_FALSE(noBest.speedInMPH);
    EXPECT_FALSE(noBest.manualTransmission);
    EXPECT_EQ(noBest.races[0].raceIndex, 0);
    EXPECT_EQ(noBest.races[0].posX, 0.f);
}

// Each group, with one of its keys taken out of a current profile, falls back on its own.
TEST(PlayerData, EachGroupFallsBackAlone) {
    // Each check looks at the fields that must fall back with the missing key and, in most cases,
    // at one from another group that must keep its stored value.
    struct Case {
        const char* key;
        std::function<void(const PlayerData&)> check;
    };
    const std::vector<Case> cases = {
        {"playerId", [](const PlayerData& p) { EXPECT_NE(p.playerId, kFixtureId); EXPECT_EQ(p.playerId.size(), 36u); EXPECT_EQ(p.money, 12345); }},
        {"garagePlace", [](const PlayerData& p) {
             // One missing key resets its whole group, so money, level, volume, camera rotation
             // and sensitivity all return to their defaults although their own keys are still
             // there.
             EXPECT_EQ(p.money, 19000);
             EXPECT_EQ(p.racerLevel, 0);
             EXPECT_FLOAT_EQ(p.musicVolume, 0.2f);
             EXPECT_TRUE(p.rotateCamera);
             EXPECT_FLOAT_EQ(p.sensitivity, 0.5f);
             EXPECT_EQ(p.garagePlace, std::vector<std::string>(10));
             // curPlace belongs to the next group and keeps the stored 2, even though the garage
             // it refers to has been reset.
             EXPECT_EQ(p.curPlace, 2);
         }},
        {"controls", [](const PlayerData& p) { EXPECT_EQ(p.curPlace, 0); EXPECT_EQ(p.controls, 0); EXPECT_EQ(p.money, 12345); }},
        {"isAuthenticated", [](const PlayerData& p) { EXPECT_EQ(p.totalSecondsInGame, 0.f); EXPECT_TRUE(p.isAuthenticated); }},
        {"shiftUpControl", [](const PlayerData& p) {
             // The control layouts fall back to zeroed entries, scale included, not to the stored
             // 1.25.
             EXPECT_EQ(p.throttleControl[0].x, 0.f);
             EXPECT_EQ(p.shiftDownControl[2].scale, 0.f);
             EXPECT_TRUE(p.soundEnabled);
             EXPECT_TRUE(p.speedInMPH);  // the next group is untouched
         }},
        {"bestResult", [](const PlayerData& p) {
             EXPECT_TRUE(p.bestResult.empty());
             EXPECT_FALSE(p.speedInMPH);
             EXPECT_FALSE(p.manualTransmission);
             EXPECT_EQ(p.races[0].rivalsCount, 0);
             // The fixture stores false and the default is true, so false here means that the last
             // group was still read from the file.
             EXPECT_FALSE(p.isAuthenticated);
         }},
        {"cameraView", [](const PlayerData& p) { EXPECT_EQ(p.cameraView, 0); EXPECT_FALSE(p.isAuthenticated); }},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.key);
        // Drop changes the document, so each case starts from a fresh one with all the other keys
        // in place.
        nrbf::Document doc = FixtureDoc("profile");
        ASSERT_TRUE(doc_edit::Drop(doc, tc.key));
        tc.check(Read(doc));
    }
}

TEST(PlayerData, KeysOfTheWrongTypeCountAsMissing) {
    nrbf::Document doc = FixtureDoc("profile");
    ASSERT_TRUE(doc_edit::Set(doc, "money", nrbf::TypeInfo::Primitive(nrbf::PrimitiveType::Single), nrbf::Value::Single(5.f)));
    const nrbf::Object* races = doc_edit::Member(doc, "races");
    ASSERT_TRUE(races);
    auto race = races->values[0];
    // The key now refers to a real object of the wrong class, which tests more than a plain value
    // would: the reference resolves, but not to a map.
    ASSERT_TRUE(doc_edit::Set(doc, "bestResult", nrbf::TypeInfo::Object(), race));
    ASSERT_TRUE(doc_edit::Set(doc, "playerId", nrbf::TypeInfo::Object(), nrbf::Value::Null()));
    ReadNotes notes;
    auto read = PlayerData::FromDocument(doc, &notes);
    ASSERT_TRUE(read);
    const PlayerData& p = *read;
    // Unlike a missing key, a stored one that cannot be read is noted: its value is lost.
    EXPECT_EQ(notes.unreadable, (std::vector<std::string>{"money", "bestResult"}));
    EXPECT_EQ(p.money, 19000);
    EXPECT_EQ(p.garagePlace, std::vector<std::string>(10));
    EXPECT_TRUE(p.bestResult.empty());
    // The fixture holds 5 here, so the 0 shows that the races were given up together with the
    // unreadable result map.
    EXPECT_EQ(p.races[0].rivalsCount, 0);
    EXPECT_EQ(p.playerId.size(), 36u);  // a null id is no id: a new one is made
}

TEST(PlayerData, StoredRangesAndLengthsAreRepaired) {
    nrbf::Document doc = FixtureDoc("profile");
    // The stored place is held to the ten that exist, so 42 becomes 9, the last index; the -3
    // below becomes 0.
    ASSERT_TRUE(doc_edit::Set(doc, "curPlace", nrbf::TypeInfo::Primitive(nrbf::PrimitiveType::Int32), nrbf::Value::Int32(42)));
    ASSERT_TRUE(doc_edit::Set(doc, "controls", nrbf::TypeInfo::Primitive(nrbf::PrimitiveType::Int32), nrbf::Value::Int32(-3)));
    auto* places = doc_edit::Member(doc, "garagePlace");
    auto* throttle = doc_edit::Member(doc, "throttleControl");
    auto* races = doc_edit::Member(doc, "races");
    // The three pointers lead into doc itself, so the edits below change what Read will see.
    ASSERT_TRUE(places && throttle && races);
    // The last place that survives gets a known name, so the check on index 9 proves that the list
    // is cut from the end.
    places->values[9] = places->values[0];
    // Two extra places are added as copies of place 1. This comes before place 1 is set to null,
    // so the extras hold a real name.
    places->values.resize(12, places->values[1]);
    places->values[1] = nrbf::Value::Null();
    // The array keeps its length apart from its values, so both must be changed together here and
    // for the other two arrays.
    places->lengths = {12};
    throttle->values.resize(2);
    // Of the three entries expected, the first is now null and the third is gone. Both read as
    // zeros, while the middle one keeps its stored 110.5 at its own index.
    throttle->values[0] = nrbf::Value::Null();
    throttle->lengths = {2};
    races->values.resize(7, races->values[1]);
    races->lengths = {7};
    PlayerData p = Read(doc);
    EXPECT_EQ(p.curPlace, 9);
    EXPECT_EQ(p.controls, 0);
    ASSERT_EQ(p.garagePlace.size(), 10u);
    EXPECT_EQ(p.garagePlace[1], "");
    EXPECT_EQ(p.garagePlace[9], "celica");
    ASSERT_EQ(p.throttleControl.size(), 3u);
    EXPECT_EQ(p.throttleControl[0].scale, 0.f);
    EXPECT_FLOAT_EQ(p.throttleControl[1].x, 110.5f);
    EXPECT_EQ(p.throttleControl[2].x, 0.f);
    EXPECT_EQ(p.races.size(), 4u);
}

TEST(PlayerData, WrittenProfileReadsInTheRuntimeAsTheFixture) {
    PlayerData p = Read(FixtureDoc("profile"));
    engine::Bytes bytes;
    p.Serialize(bytes);
    auto mono = mono_reader::Read(bytes, "profile_written");
    ASSERT_TRUE(mono.ok) << mono.output;
    // The text is the one expected of the fixture itself, so a field lost or changed either in
    // reading or in writing shows up as a difference.
    EXPECT_EQ(mono.output, fixtures::Expected("profile"));
}

// The result map is written in the runtime's own dictionary layout, class for class.
TEST(PlayerData, BestResultUsesTheRuntimeDictionaryLayout) {
    nrbf::Document fixture = FixtureDoc("profile");
    nrbf::Document ours = Read(fixture).ToDocument();
    // Describes each object of a runtime class in one line: its name, its members with their
    // types, its number of values and whether it is a struct. Two documents with the same lines
    // have the same layout, whatever the values.
    auto systemClasses = [](const nrbf::Document& d) {
        std::vector<std::string> out;
        for (const auto& o : d.objects) {
            const nrbf::ClassInfo* ci = d.ClassOf(o);
            // Objects without a class, such as arrays and strings, and the game's own classes are
            // passed over.
            if (!ci || !ci->system) continue;
            std::string s = ci->name;
            for (std::size_t k = 0; k < ci->memberNames.size(); ++k)
                s += " " + ci->memberNames[k] + ":" + std::to_string(int(ci->memberTypes[k].binary)) + ci->memberTypes[k].className;
            s += " values:" + std::to_string(o.values.size()) + (o.valueType ? " struct" : "");
            out.push_back(s);
        }
        // Sorting takes the order of the objects out of the comparison, since the two documents
        // may list them differently.
        std::sort(out.begin(), out.end());
        return out;
    };
    EXPECT_EQ(systemClasses(ours), systemClasses(fixture));
    engine::Bytes bytes;
    ASSERT_TRUE(nrbf::WriteStream(ours, bytes));
    auto back = nrbf::ReadStream(bytes);
    ASSERT_TRUE(back);
    // One comparer object shared by all three dictionaries, as the runtime writes it.
    int comparers = 0;
    for (const auto& o : back.document->objects)
        if (const auto* ci = back.document->ClassOf(o); ci && ci->name.find("GenericEqualityComparer") != std::string::npos) ++comparers;
    // The fixture has three dictionaries: the outer one and an inner one for each of the race
    // types 0 and 1. A comparer written for each would give 3 here.
    EXPECT_EQ(comparers, 1);
}

TEST(PlayerData, EmptyAndLargerResultMapsReadInTheRuntime) {
    PlayerData p;
    p.playerId = kFixtureId;
    engine::Bytes bytes;
    // Serialize appends, so bytes ends up with two streams: this one with an empty map, and the
    // filled one written below.
    p.Serialize(bytes);
    // Result i is i * 1.5, which gives the 1:1.5, 2:3 and 20:30 looked for in the output. Twenty
    // entries also need a larger hash table than the fixture's maps do.
    for (int i = 1; i <= 20; ++i) p.bestResult[2][i] = static_cast<float>(i) * 1.5f;
    // Indexing alone creates the entry, with an empty inner map that must be written as {} and not
    // left out.
    p.bestResult[0];  // a race type with no results yet
    p.Serialize(bytes);
    auto mono = mono_reader::Read(bytes, "best_results");
    ASSERT_TRUE(mono.ok) << mono.output;
    EXPECT_NE(mono.output.find("\nbestResult={}\n"), std::string::npos) << mono.output;
    EXPECT_NE(mono.output.find("\nbestResult={0:{},2:{1:1.5,2:3,"), std::string::npos) << mono.output;
    EXPECT_NE(mono.output.find(",20:30}}\n"), std::string::npos) << mono.output;
    EXPECT_EQ(records::DictionaryHashSize(2), 3);
    EXPECT_EQ(records::DictionaryHashSize(4), 7);
    // The three sizes match a table that starts at 3 and, once full, moves to the first prime from
    // double its size: 3, 7, 17, 37. Twenty entries are too many for 17 and give 37, although 23
    // would hold them.
    EXPECT_EQ(records::DictionaryHashSize(20), 37);
}

TEST(PlayerData, PurchaseTakesOnlyWhatThereIs) {
    struct Case { std::int32_t money, price; bool ok; std::int32_t left; };
    // Spending the exact sum is allowed, and one more is refused with the money untouched. A
    // negative price pays out: 100 - (-500) = 600.
    const Case cases[] = {{19000, 19000, true, 0}, {19000, 19001, false, 19000}, {100, -500, true, 600}, {0, 0, true, 0}};
    for (const auto& c : cases) {
        PlayerData::data = std::make_unique<PlayerData>();
        PlayerData::data->money = c.money;
        EXPECT_EQ(PlayerData::Purchase(c.price), c.ok);
        EXPECT_EQ(PlayerData::data->money, c.left);
    }
    PlayerData::data.reset();
    // With no profile loaded, a purchase is refused instead of reading through the empty pointer.
    EXPECT_FALSE(PlayerData::Purchase(1));
}

// Settings and race offers that later code divides or indexes by are held to their ranges.
TEST(PlayerData, StoredSettingsAndOffersAreHeldToTheirRanges) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The member pointer names the field to check, so one loop serves both settings.
    struct SettingCase { const char* key; float PlayerData::*field; float stored, held; };
    // Sensitivity is held to 0 through 0.95 and volume to 0 through 1. NaN has no nearest limit,
    // so it takes the setting's default: 0.5 or 0.2. Each setting also has a value within its
    // range that must come through unchanged.
    const SettingCase settings[] = {
        {"sensitivity", &PlayerData::sensitivity, 1.f, 0.95f},   {"sensitivity", &PlayerData::sensitivity, 5.f, 0.95f},
        {"sensitivity", &PlayerData::sensitivity, -1.f, 0.f},    {"sensitivity", &PlayerData::sensitivity, nan, 0.5f},
        {"sensitivity", &PlayerData::sensitivity, 0.9f, 0.9f},
        {"musicVolume", &PlayerData::musicVolume, 3.f, 1.f},     {"musicVolume", &PlayerData::musicVolume, -0.5f, 0.f},
        {"musicVolume", &PlayerData::musicVolume, nan, 0.2f},    {"musicVolume", &PlayerData::musicVolume, 0.7f, 0.7f},
    };
    for (const auto& tc : settings) {
        SCOPED_TRACE(std::string(tc.key) + " " + std::to_string(tc.stored));
        nrbf::Document doc = FixtureDoc("profile");
        ASSERT_TRUE(doc_edit::Set(doc, tc.key, nrbf::TypeInfo::Primitive(nrbf::PrimitiveType::Single), nrbf::Value::Single(tc.stored)));
        ReadNotes notes;
        auto p = PlayerData::FromDocument(doc, &notes);
        ASSERT_TRUE(p);
        EXPECT_EQ((*p).*tc.field, tc.held);
        // Unlike a value of the wrong type, one out of range is corrected alone, and the money in
        // the same group survives.
        EXPECT_EQ(p->money, 12345);  // the group is kept
        // A note is made just when the value was changed. NaN is unequal to anything, so it counts
        // as changed too.
        EXPECT_EQ(notes.repairs.size(), tc.stored == tc.held ? 0u : 1u);
    }

    // Sprint, Drift and Drag have 9, 4 and 2 tracks; index 0 is an offer never generated.
    struct OfferCase { std::int32_t type, index, heldType, heldIndex; };
    // The type is held to 0 through 2 first, and the index then to the track count of that type.
    // So 7/9 becomes type 2 with index 2, and -1/50 becomes type 0 with index 9.
    const OfferCase offers[] = {
        {0, 9, 0, 9}, {0, 10, 0, 9}, {1, 5, 1, 4}, {2, 3, 2, 2}, {2, 0, 2, 0}, {0, -3, 0, 0},
        {7, 9, 2, 2}, {-1, 50, 0, 9}, {1, std::numeric_limits<std::int32_t>::max(), 1, 4},
    };
    for (const auto& tc : offers) {
        SCOPED_TRACE(std::to_string(tc.type) + "/" + std::to_string(tc.index));
        nrbf::Document doc = FixtureDoc("profile");
        nrbf::Object* races = doc_edit::Member(doc, "races");
        ASSERT_TRUE(races && races->values.size() == 4u);
        // The reference must resolve before its object number is used as an index on the next
        // line.
        ASSERT_TRUE(doc.Get(races->values[3]));
        nrbf::Object& offer = doc.objects[races->values[3].object];
        // The values below are set by position, so the number of members is checked first.
        ASSERT_EQ(offer.values.size(), 6u);
        offer.values[0] = nrbf::Value::Int32(tc.type);  // raceType, raceIndex, complete, ...
        offer.values[1] = nrbf::Value::Int32(tc.index);
        // Read takes the whole document, so the repair is tested on the way a stored profile
        // really goes, not on a lone offer.
        PlayerData p = Read(doc);
        EXPECT_EQ(p.races[3].raceType, tc.heldType);
        EXPECT_EQ(p.races[3].raceIndex, tc.heldIndex);
        EXPECT_EQ(p.races[3].rivalsCount, 3);  // the rest of the offer as stored
    }

    // The camera view is taken as stored.
    nrbf::Document doc = FixtureDoc("profile");
    ASSERT_TRUE(doc_edit::Set(doc, "cameraView", nrbf::TypeInfo::Primitive(nrbf::PrimitiveType::Int32), nrbf::Value::Int32(9)));
    EXPECT_EQ(Read(doc).cameraView, 9);
}

} // namespace
