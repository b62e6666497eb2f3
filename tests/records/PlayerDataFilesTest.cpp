// Saving, loading and the one-file image of the profile and its cars, in a temporary data folder.
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "game/records/CarData.h"
#include "game/records/NrbfReader.h"
#include "game/records/NrbfText.h"
#include "game/records/NrbfWriter.h"
#include "game/records/PlayerData.h"
#include "tests/records/DataFolder.h"
#include "tests/records/DocumentEdit.h"
#include "tests/records/Fixtures.h"
#include "tests/records/MonoReader.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using engine::Files;
using engine::LogCapture;
using engine::LogLevel;

// Appends a stream whose root is a bare string. In the one-file image such a stream comes before
// each car record and gives the name of the car's file.
void AppendName(engine::Bytes& out, const std::string& name) {
    nrbf::Document d;
    d.root = nrbf::Value::Ref(d.AddString(name));
    ASSERT_TRUE(nrbf::WriteStream(d, out));
}

// Gives one dump per stream, so that tests can check the number and order of streams in an image.
// A stream that cannot be read adds "error" and ends the list, since there is no known offset to
// go on from.
std::vector<std::string> StreamDumps(const engine::Bytes& bytes) {
    std::vector<std::string> out;
    std::size_t offset = 0;
    while (offset < bytes.size()) {
        auto r = nrbf::ReadStream(bytes, offset);
        if (!r) { out.push_back("error"); break; }
        out.push_back(nrbf::DumpStream(*r.document));
    }
    return out;
}

using ProfileFiles = DataFolderTest;

TEST_F(ProfileFiles, FirstStartMakesANewProfileAndWritesNothing) {
    LogCapture log;
    // With no file in the folder, Load logs the failed read, falls back to a default profile and
    // still reports it as loaded.
    PlayerData::Load();
    ASSERT_TRUE(PlayerData::data);
    EXPECT_TRUE(log.Contains("PlayerData IOException"));
    EXPECT_TRUE(log.Contains("PlayerData loaded"));
    EXPECT_EQ(PlayerData::data->money, 19000);
    EXPECT_EQ(PlayerData::data->garagePlace[0], "");
    // Load leaves the disk alone; the file first appears with a Save.
    EXPECT_FALSE(Files::Exists(File("player")));
}

TEST_F(ProfileFiles, SaveThenLoadKeepsTheProfile) {
    PlayerData::Load();
    ASSERT_TRUE(PlayerData::data);
    PlayerData::data->money = 777;
    PlayerData::data->garagePlace[0] = "supra";
    PlayerData::data->bestResult[1][4] = 99.5f;
    // A new profile gets a random id, so finding this one again after the second Load proves that
    // it came from the file and not from a fallback.
    std::string id = PlayerData::data->playerId;
    // The capture starts after the first Load, because that one logs an IOException for the
    // missing file and would break the check further down.
    LogCapture log;
    PlayerData::Save(true);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "PlayerData saved"));
    // Dropping the profile in memory means the values checked below can come from nowhere but the
    // file.
    PlayerData::data.reset();
    PlayerData::Load();
    ASSERT_TRUE(PlayerData::data);
    EXPECT_FALSE(log.Contains("PlayerData IOException"));
    EXPECT_EQ(PlayerData::data->money, 777);
    EXPECT_EQ(PlayerData::data->garagePlace[0], "supra");
    EXPECT_EQ(PlayerData::data->playerId, id);
    EXPECT_EQ(PlayerData::data->bestResult[1][4], 99.5f);
}

TEST_F(ProfileFiles, SaveWithoutAProfileOnlyWarns) {
    LogCapture log;
    PlayerData::Save(false);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "current PlayerData is null, data hasn't been saved"));
    // The warning is the whole log: with no profile, Save returns without also reporting a success
    // or a write error.
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_FALSE(Files::Exists(File("player")));
}

TEST_F(ProfileFiles, SavedGameHookRunsOnlyForNonLocalSavesWhileSignedIn) {
    // The hook needs both conditions: a save that is not local and a signed-in player. Each of the
    // last two cases takes away one of them.
    struct Case { bool onlyLocal, signedIn; int calls; };
    const Case cases[] = {{false, true, 1}, {true, true, 0}, {false, false, 0}};
    for (const auto& c : cases) {
        // The counter lives in the test fixture and would otherwise carry over from the case
        // before.
        services_.saveGameCalls = 0;
        services_.signedIn = c.signedIn;
        PlayerData::data = std::make_unique<PlayerData>();
        PlayerData::Save(c.onlyLocal);
        EXPECT_EQ(services_.saveGameCalls, c.calls) << c.onlyLocal << c.signedIn;
    }
}

TEST_F(ProfileFiles, FailedSaveLeavesTheOldFileAndSkipsTheHook) {
    std::filesystem::create_directories(File("player"));  // nothing can be renamed over it
    services_.signedIn = true;
    PlayerData::data = std::make_unique<PlayerData>();
    LogCapture log;
    PlayerData::Save(false);
    // A failed write must not be reported as saved, and the hook must not run for data that did
    // not reach the disk.
    EXPECT_TRUE(log.Contains("PlayerData save IOException"));
    EXPECT_FALSE(log.Contains("PlayerData saved"));
    EXPECT_EQ(services_.saveGameCalls, 0);
    EXPECT_TRUE(std::filesystem::is_directory(File("player")));
    // No temporary file is left beside it.
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir_)) ++entries;
    // The one entry is the directory named player that the test made itself.
    EXPECT_EQ(entries, 1);
}

TEST_F(ProfileFiles, UnreadableProfileIsKeptAsPlayerBadBeforeTheFirstSave) {
    // The line differs with the kind of failure: bytes that do not parse as a stream give a
    // SerializationException, while a well-formed stream that holds a car instead of a profile
    // gives an IOException.
    struct Case { const char* what; engine::Bytes content; const char* line; };
    const Case cases[] = {
        {"garbage", engine::Bytes{0, 1, 2, 3, 4, 5}, "PlayerData SerializationException"},
        {"a car record", fixtures::Bytes("car"), "PlayerData IOException"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both cases share one folder, so the copy left by the first must go before the second
        // checks its own.
        Files::Delete(File("player.bad"));
        ASSERT_TRUE(Files::WriteAtomic(File("player"), c.content));
        LogCapture log;
        PlayerData::Load();
        ASSERT_TRUE(PlayerData::data);
        EXPECT_TRUE(log.Contains(c.line));
        EXPECT_TRUE(log.Contains("PlayerData loaded"));
        EXPECT_EQ(PlayerData::data->money, 19000);
        EXPECT_EQ(Files::ReadAll(File("player")), c.content);  // not written until the next save
        // A value other than the default 19000 lets the last Load prove that the new file was
        // written and read.
        PlayerData::data->money = 5;
        PlayerData::Save(true);
        EXPECT_EQ(Files::ReadAll(File("player.bad")), c.content);
        // If this save made a side copy too, it would replace the kept bytes with the good profile
        // written a moment ago.
        PlayerData::Save(true);  // only the first save keeps it
        EXPECT_EQ(Files::ReadAll(File("player.bad")), c.content);
        PlayerData::data.reset();
        PlayerData::Load();
        ASSERT_TRUE(PlayerData::data);
        EXPECT_EQ(PlayerData::data->money, 5);
    }
}

// The fixture profile with its stored money of another type than the profile's.
engine::Bytes ProfileWithMistypedMoney() {
    nrbf::Document doc = fixtures::Document("profile");
    engine::Bytes bytes;
    // The new value comes with its own type, so the stream stays well formed and just this key
    // disagrees with what the profile expects. If the key cannot be set, the empty result tells
    // the caller.
    if (!doc_edit::Set(doc, "money", nrbf::TypeInfo::Primitive(nrbf::PrimitiveType::Single), nrbf::Value::Single(5.f)))
        return bytes;
    nrbf::WriteStream(doc, bytes);
    return bytes;
}

TEST_F(ProfileFiles, StoredKeyOfTheWrongTypeKeepsTheFileAsPlayerBad) {
    const engine::Bytes stored = ProfileWithMistypedMoney();
    // Without this check a failed edit would leave an empty file to test, which is another case
    // altogether.
    ASSERT_FALSE(stored.empty());
    ASSERT_TRUE(Files::WriteAtomic(File("player"), stored));
    LogCapture log;
    PlayerData::Load();
    ASSERT_TRUE(PlayerData::data);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "PlayerData keys that could not be read: money"));
    // Its group falls back; the other groups are read as stored.
    EXPECT_EQ(PlayerData::data->money, 19000);
    // garagePlace is read in the same group as money, so the stored "celica" in place 0 is given
    // up with it. The values below belong to other groups and keep what the fixture holds.
    EXPECT_EQ(PlayerData::data->garagePlace[0], "");
    EXPECT_EQ(PlayerData::data->curPlace, 2);
    EXPECT_EQ(PlayerData::data->controls, 1);
    EXPECT_TRUE(PlayerData::data->speedInMPH);
    EXPECT_EQ(PlayerData::data->bestResult[1][2], 4321.f);
    PlayerData::Save(true);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "the unreadable profile is kept as player.bad"));
    // The copy is byte for byte, so the values lost to the fallback can still be found in it.
    EXPECT_EQ(Files::ReadAll(File("player.bad")), stored);
    // The profile file itself has been replaced by what Save wrote, fallback values included.
    EXPECT_NE(Files::ReadAll(File("player")), stored);
}

TEST_F(ProfileFiles, KeyMissingFromAnOlderProfileNeedsNoSideCopy) {
    // A key that is absent has no stored value to lose, unlike one of the wrong type, so Save may
    // write over this file without keeping a copy.
    ASSERT_TRUE(Files::WriteAtomic(File("player"), fixtures::Bytes("profile_before_auth")));
    LogCapture log;
    PlayerData::Load();
    ASSERT_TRUE(PlayerData::data);
    PlayerData::Save(true);
    EXPECT_TRUE(log.Contains("PlayerData saved"));
    EXPECT_FALSE(Files::Exists(File("player.bad")));
}

// When the side copy cannot be made, the old file stays as it is: nothing is saved over it.
TEST_F(ProfileFiles, FailedSideCopyKeepsTheOldFile) {
    struct Case { const char* what; engine::Bytes content; };
    // The two contents reach the refusal by different ways: one file is unreadable as a whole, the
    // other loads except for one group.
    const Case cases[] = {{"garbage", engine::Bytes{0, 1, 2, 3, 4, 5}}, {"a key of the wrong type", ProfileWithMistypedMoney()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Files::WriteAtomic(File("player"), c.content));
        std::filesystem::create_directories(File("player.bad"));  // nothing can be copied or moved there
        // Signed in and saving non-locally below, the hook would run if a refused save went on as
        // if it had succeeded.
        services_.signedIn = true;
        services_.saveGameCalls = 0;
        LogCapture log;
        PlayerData::Load();
        ASSERT_TRUE(PlayerData::data);
        PlayerData::Save(false);
        // The second call shows that the refusal lasts beyond the first attempt, while the count
        // of 1 below shows that it is logged once for both.
        PlayerData::Save(false);
        EXPECT_EQ(Files::ReadAll(File("player")), c.content);
        EXPECT_EQ(log.Count("cannot keep the unreadable profile as player.bad, so it is not saved over"), 1);
        EXPECT_FALSE(log.Contains("PlayerData saved"));
        EXPECT_EQ(services_.saveGameCalls, 0);
        // The import writes the profile file too, and refuses the same way.
        engine::Bytes image;
        // The image is a valid one, so the import can fail here just at writing the profile file
        // and not at reading its input.
        PlayerData().Serialize(image);
        PlayerData::LoadFromBytesArray(image);
        EXPECT_TRUE(log.Contains("LoadFromOneFile() data IOException"));
        EXPECT_EQ(Files::ReadAll(File("player")), c.content);
        std::filesystem::remove(File("player.bad"));
    }
}

// A profile file far larger than any profile is neither read nor copied: it is moved aside.
TEST_F(ProfileFiles, HugeProfileIsMovedAsideNotCopied) {
    const std::uintmax_t size = 256u << 20;  // sparse: it takes no disk space
    {
        // The inner scope closes the stream, so the empty file exists on disk before it is
        // resized.
        std::ofstream make(File("player"), std::ios::binary);
        ASSERT_TRUE(make);
    }
    // Growing the file leaves a hole that reads as zeros: 256 << 20 is 268435456 bytes by length,
    // with no data written.
    std::filesystem::resize_file(File("player"), size);
    struct stat before {};
    // The inode number belongs to the file and not to its name: a rename keeps it, while a copy
    // would get another. It is taken before Load so that it can be compared after Save.
    ASSERT_EQ(::stat(File("player").c_str(), &before), 0);
    LogCapture log;
    PlayerData::Load();
    ASSERT_TRUE(PlayerData::data);
    EXPECT_TRUE(log.Contains("the profile file is too large to be a profile: " + std::to_string(size) + " bytes"));
    EXPECT_TRUE(log.Contains("PlayerData IOException"));
    EXPECT_EQ(PlayerData::data->money, 19000);
    PlayerData::Save(true);
    EXPECT_TRUE(log.Contains("PlayerData saved"));
    struct stat bad {};
    ASSERT_EQ(::stat(File("player.bad").c_str(), &bad), 0);
    EXPECT_EQ(bad.st_ino, before.st_ino);  // the same file, renamed
    EXPECT_EQ(static_cast<std::uintmax_t>(bad.st_size), size);
    // Loading again shows that the file now at the old name is an ordinary profile that can be
    // read.
    PlayerData::data.reset();
    PlayerData::Load();
    ASSERT_TRUE(PlayerData::data);
    EXPECT_EQ(PlayerData::data->money, 19000);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "PlayerData loaded"));
}

TEST_F(ProfileFiles, OneFileImageHoldsTheProfileAndEachCarInPlaceOrder) {
    PlayerData::data = std::make_unique<PlayerData>();
    // A car's file name is its model and a count of that model so far, so the second celica is
    // celica_2. The garage ends at the first empty place, index 3 here, which cuts off the civic
    // at index 4.
    PlayerData::data->garagePlace = {"celica", "supra", "celica", "", "civic", "", "", "", "", ""};
    // The hood value marks each car, so the dumps show which file was stored behind which name.
    // civic_1 is written as well, so that its absence from the image comes from the gap and not
    // from a missing file.
    for (auto [name, hood] : {std::pair{"celica_1", 1}, std::pair{"supra_1", 2}, std::pair{"celica_2", 3}, std::pair{"civic_1", 4}}) {
        CarData c;
        c.hood = hood;
        ASSERT_TRUE(c.WriteFile(File(name)));
    }
    engine::Bytes image = PlayerData::GetBytesArray();
    auto streams = StreamDumps(image);
    // One profile, then a name and a car for each of three places: 1 + 3 * 2 = 7.
    ASSERT_EQ(streams.size(), 7u);  // civic after the first free place is not part of the garage
    // rfind with position 0 can match at the start alone, which makes this a prefix test.
    EXPECT_EQ(streams[0].rfind("PlayerData\n", 0), 0u);
    EXPECT_EQ(streams[1], "\"celica_1\"\n--\n");
    EXPECT_NE(streams[2].find("\nhood=1\n"), std::string::npos);
    EXPECT_EQ(streams[3], "\"supra_1\"\n--\n");
    EXPECT_NE(streams[4].find("\nhood=2\n"), std::string::npos);
    EXPECT_EQ(streams[5], "\"celica_2\"\n--\n");
    EXPECT_NE(streams[6].find("\nhood=3\n"), std::string::npos);
}

TEST_F(ProfileFiles, OneFileImageLeavesOutCarsThatCannotBeRead) {
    PlayerData::data = std::make_unique<PlayerData>();
    PlayerData::data->garagePlace = {"celica", "supra", "rx_7", "", "", "", "", "", "", ""};
    // Of the three places, celica_1 holds bytes that do not parse, supra_1 has no file, and rx_7_1
    // is good. The first two give the two different log lines below.
    ASSERT_TRUE(Files::WriteAtomic(File("celica_1"), engine::Bytes{9, 9, 9}));
    ASSERT_TRUE(CarData().WriteFile(File("rx_7_1")));
    LogCapture log;
    auto streams = StreamDumps(PlayerData::GetBytesArray());
    EXPECT_TRUE(log.Contains("SaveToOneFile() carData SerializationException"));
    EXPECT_TRUE(log.Contains("SaveToOneFile() carData IOException"));
    // The profile and one pair are left. A car that fails takes its name stream with it, since a
    // name without its record would put the later pairs out of step.
    ASSERT_EQ(streams.size(), 3u);
    EXPECT_EQ(streams[1], "\"rx_7_1\"\n--\n");
}

// The fixture image, imported and exported again, reads in the runtime as the fixture, except
// for the repairs made on reading supra_1 (no decal keys, a 23-inch rear rim).
TEST_F(ProfileFiles, ImportedImageExportsAsTheRuntimeWroteIt) {
    // The import writes each car to its own file, and the export below reads those files again, so
    // the image passes through the disk between the two.
    PlayerData::LoadFromBytesArray(fixtures::Bytes("onefile"));
    ASSERT_TRUE(PlayerData::data);
    for (const char* f : {"player", "celica_1", "supra_1", "celica_2"}) EXPECT_TRUE(Files::Exists(File(f))) << f;
    engine::Bytes image = PlayerData::GetBytesArray();
    auto mono = mono_reader::Read(image, "onefile_written");
    ASSERT_TRUE(mono.ok) << mono.output;
    std::string expected = fixtures::Expected("onefile");
    const std::string stored = "inchesRear=23\ninchesFront=18\n--\n";
    auto at = expected.find(stored);
    // If the fixture's text changed, there would be nothing to replace; this stops before npos is
    // used as a position.
    ASSERT_NE(at, std::string::npos);
    // The expected text is changed just where supra_1 was repaired: the rear rim goes from 23 to
    // 21, the front stays at 18, and an empty decal list appears. The rest must match as stored.
    expected.replace(at, stored.size(), "inchesRear=21\ninchesFront=18\ndecalsCount=0\ndecals=[]\n--\n");
    EXPECT_EQ(mono.output, expected);
}

TEST_F(ProfileFiles, ImportWritesOnlyCarFilesWithCatalogueNames) {
    PlayerData profile;
    profile.money = 4242;
    engine::Bytes image;
    profile.Serialize(image);
    CarData car;
    car.wing = 2;
    // Six names are refused: a path leading up, a number of 0, an unknown model, a suffix that is
    // no number, an empty suffix and an absolute path. The good name comes last, so its file
    // proves that a refused pair does not end the import.
    for (const char* name : {"../escaped_1", "celica_0", "nosuchcar_1", "supra_x", "supra_", "/tmp/supra_1", "supra_2"}) {
        AppendName(image, name);
        // Each name is followed by a sound car record, so the name is the one thing wrong with a
        // pair.
        car.Serialize(image);
    }
    LogCapture log;
    PlayerData::LoadFromBytesArray(image);
    ASSERT_TRUE(PlayerData::data);
    EXPECT_EQ(PlayerData::data->money, 4242);
    EXPECT_EQ(log.Count("LoadFromOneFile() carData IOException"), 6);
    auto supra = CarData::ReadFile(File("supra_2"));
    ASSERT_TRUE(supra.data);
    EXPECT_EQ(supra.data->wing, 2);
    int files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir_)) ++files;
    EXPECT_EQ(files, 2);  // player and supra_2
    // This looks in the parent folder, where the first name would have landed; the count of files
    // in dir_ would not notice it.
    EXPECT_FALSE(Files::Exists(std::filesystem::path(dir_).parent_path().string() + "/escaped_1"));
}

TEST_F(ProfileFiles, ImportOfABrokenImageStopsAtTheProfile) {
    PlayerData::data = std::make_unique<PlayerData>();
    // 1 is not the default 19000, so the check after the import tells the untouched profile from a
    // newly made one.
    PlayerData::data->money = 1;
    LogCapture log;
    PlayerData::LoadFromBytesArray(engine::Bytes{0, 1, 2});
    EXPECT_TRUE(log.Contains("LoadFromOneFile() data IOException"));
    ASSERT_TRUE(PlayerData::data);
    EXPECT_EQ(PlayerData::data->money, 1);
    EXPECT_FALSE(Files::Exists(File("player")));

    // A damaged car pair ends the import but keeps what came before it.
    engine::Bytes image;
    PlayerData().Serialize(image);
    AppendName(image, "civic_1");
    CarData().Serialize(image);
    // The name reads well, but the four bytes after it are no car record. The civic_1 pair before
    // it is complete and is written before the damage is reached.
    AppendName(image, "civic_2");
    image.insert(image.end(), {0, 1, 0, 0});
    // Clearing drops the lines of the first import, so the check below sees just the second.
    log.Clear();
    PlayerData::LoadFromBytesArray(image);
    EXPECT_TRUE(Files::Exists(File("civic_1")));
    EXPECT_FALSE(Files::Exists(File("civic_2")));
    EXPECT_TRUE(log.Contains("LoadFromOneFile() carData IOException"));
}

} // namespace
