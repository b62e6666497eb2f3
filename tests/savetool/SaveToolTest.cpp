// roadmere-save's commands on good, damaged and hostile files: what they print and exit with.
#include "engine/core/Files.h"
#include "game/records/CarData.h"
#include "game/records/NrbfJson.h"
#include "game/records/NrbfWriter.h"
#include "game/records/PlayerData.h"
#include "tests/records/DeepChain.h"
#include "tests/records/DocumentEdit.h"
#include "tests/support/TempDataFolder.h"
#include "tools/roadmere-save/StoredFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;

// The code stays -1 unless the tool ended by itself, so a crash by signal cannot pass for an exit
// code of 0 or 1.
struct ToolRun {
    int code = -1;
    std::string out, err;
};

class SaveTool : public ::testing::Test {
protected:
    // Stores the bytes in the test's own folder and returns the path to hand to the tool. A failed
    // write is only an EXPECT because gtest's fatal assertions need a function that returns void.
    std::string File(const std::string& name, const engine::Bytes& bytes) {
        std::string path = folder_.File(name);
        EXPECT_TRUE(engine::Files::WriteAtomic(path, bytes));
        return path;
    }
    std::string File(const std::string& name, const std::string& text) { return File(name, engine::Bytes(text.begin(), text.end())); }

    // Runs the real program through the shell and waits for it. Each argument is wrapped in single
    // quotes, so none may contain one itself. Every run reuses the same two output files, which is
    // why their text is read into the result before returning.
    ToolRun Tool(const std::vector<std::string>& args) {
        std::string command = ROADMERE_SAVE_TOOL;
        for (const auto& a : args) command += " '" + a + "'";
        std::string out = folder_.File("stdout"), err = folder_.File("stderr");
        int status = std::system((command + " >" + out + " 2>" + err).c_str());
        ToolRun r;
        // The status from std::system packs more than the exit code, so it is unpacked here, and
        // only after checking that the process exited normally.
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.out = engine::Files::ReadText(out).value_or("");
        r.err = engine::Files::ReadText(err).value_or("");
        return r;
    }

    TempDataFolder folder_{"roadmere-savetool"};
};

engine::Bytes Stream(const nrbf::Document& d) {
    engine::Bytes out;
    EXPECT_TRUE(nrbf::WriteStream(d, out));
    return out;
}

// Serializes a default player profile, leaving out the given keys to imitate a record that lacks
// them. A key that is not there to drop fails the test, so a renamed key cannot quietly turn a
// case into a full profile.
engine::Bytes Profile(std::vector<std::string_view> dropped = {}) {
    nrbf::Document d = PlayerData().ToDocument();
    for (auto key : dropped) EXPECT_TRUE(doc_edit::Drop(d, key)) << key;
    return Stream(d);
}

engine::Bytes Car() {
    engine::Bytes out;
    CarData().Serialize(out);
    return out;
}

// A stream whose root is just a string, used as the middle part of an image between the profile
// and the car.
engine::Bytes NameStream(const std::string& name) {
    nrbf::Document d;
    d.root = nrbf::Value::Ref(d.AddString(name));
    return Stream(d);
}

// Streams are put end to end with nothing between them, so the reader has to find each boundary
// from the content.
engine::Bytes Join(std::vector<engine::Bytes> parts) {
    engine::Bytes out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

struct CheckCase {
    const char* name;
    engine::Bytes bytes;
    int code;
    const char* err;  // part of standard error; "" for none expected
};

TEST_F(SaveTool, CheckFailsExactlyWhenTheGameWouldReplaceAWholeRecord) {
    engine::Bytes profile = Profile();
    engine::Bytes truncated(profile.begin(), profile.begin() + static_cast<long>(profile.size() / 2));
    // Unlike a profile that lacks one key, this one keeps its class but loses every member. The
    // first name is looked up anew on each pass because dropping a member changes the list.
    nrbf::Document empty = PlayerData().ToDocument();
    while (!doc_edit::Root(empty).values.empty()) doc_edit::Drop(empty, empty.classes[doc_edit::Root(empty).classIndex].memberNames[0]);
    // The line between 0 and 1 is a whole record: a profile without cameraView is reported on
    // standard error yet passes, while one where every group falls back fails. Streams count from
    // zero, so the bad name in the image, its second part, is reported as stream 1.
    const std::vector<CheckCase> cases{
        {"profile", profile, 0, ""},
        {"car", Car(), 0, ""},
        {"image", Join({profile, NameStream("celica_1"), Car()}), 0, ""},
        {"older profile", Profile({"cameraView"}), 0, "stream 0: falls back: camera view"},
        {"empty", {}, 1, "stream 0: the file is empty"},
        {"garbage", engine::Bytes{'n', 'o', ' ', 's', 'a', 'v', 'e'}, 1, "stream 0: missing stream header"},
        {"truncated", truncated, 1, "stream 0: unexpected end of stream"},
        {"foreign record", Stream(deep_chain::Chain(3)), 1, "stream 0: the game reads neither a profile nor a car record"},
        {"profile without keys", Stream(empty), 1, "stream 0: every group falls back"},
        {"image with a bad name", Join({profile, NameStream("../celica_1"), Car()}), 1, "stream 1: the game imports no car"},
    };
    for (const auto& c : cases) {
        ToolRun r = Tool({"check", File("file", c.bytes)});
        EXPECT_EQ(r.code, c.code) << c.name << "\n" << r.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << c.name << " printed:\n" << r.err;
        // The report itself is JSON, one entry per stream read; a failing one names its problem.
        Json report = Json::parse(r.out, nullptr, false);
        // Parsing with exceptions turned off gives a discarded value for bad JSON. That is no
        // array, so the test stops here and prints what the tool wrote.
        ASSERT_TRUE(report.is_array() && !report.empty()) << c.name << "\n" << r.out;
        bool problem = false;
        for (const auto& s : report) problem = problem || s.contains("problem");
        // The report and the exit code must agree. The older profile has a fallback message but no
        // problem entry, since it exits with 0.
        EXPECT_EQ(problem, c.code != 0) << c.name;
    }
}

TEST_F(SaveTool, FilesThatCannotBeReadOrAreFarTooLargeAreRefused) {
    EXPECT_EQ(Tool({"check", folder_.File("missing")}).code, 1);
    EXPECT_NE(Tool({"show", folder_.File("missing")}).err.find("cannot read"), std::string::npos);

    // A file with a stream header but larger than any stored file is refused before parsing.
    engine::Bytes profile = Profile();
    std::string big = File("big", engine::Bytes(profile.begin(), profile.begin() + 17));
    // Growing the file fills it with zeros, one byte past the limit, so the size is the first
    // thing to object to after a valid header.
    std::filesystem::resize_file(big, kMaxStoredBytes + 1);
    for (const char* command : {"show", "check"}) {
        ToolRun r = Tool({command, big});
        EXPECT_EQ(r.code, 1) << command;
        EXPECT_NE(r.err.find("larger than 16 MB"), std::string::npos) << r.err;
    }
    // Without a header the first bytes already say it is no stream.
    std::string zeros = File("zeros", engine::Bytes(17, 0));
    std::filesystem::resize_file(zeros, kMaxStoredBytes + 1);
    // This file is over the limit too, yet the message is about the format, which shows that the
    // header is judged before the size.
    EXPECT_NE(Tool({"check", zeros}).err.find("unsupported format version"), std::string::npos);

    // An empty file fails for show as it does for check, but with its own message.
    ToolRun shown = Tool({"show", File("empty", engine::Bytes{})});
    EXPECT_EQ(shown.code, 1);
    EXPECT_NE(shown.err.find("holds no stream"), std::string::npos) << shown.err;
}

TEST_F(SaveTool, ShowPrintsADeepChainInLinearSizeAndWriteJsonTakesItBack) {
    engine::Bytes chain = Stream(deep_chain::Chain(10000));
    std::string stored = File("chain", chain);
    ToolRun shown = Tool({"show", stored});
    ASSERT_EQ(shown.code, 0) << shown.err;
    // Indenting each record inside the one before would make the text grow with the square of the
    // depth. A fixed multiple of the stored size rules that out for 10000 links.
    EXPECT_LT(shown.out.size(), 40 * chain.size());
    Json streams = Json::parse(shown.out);
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_TRUE(streams[0].contains("$objects"));

    std::string rewritten = folder_.File("rewritten");
    // The printed text goes back in unchanged. As write-json refuses JSON nested deeper than 256
    // levels, this also shows that the chain is printed flat.
    ToolRun written = Tool({"write-json", File("chain.json", shown.out), rewritten});
    ASSERT_EQ(written.code, 0) << written.err;
    // The comparison is between the two printed texts, not the stored bytes, so the rewritten file
    // may differ in layout as long as it reads the same.
    EXPECT_EQ(Tool({"show", rewritten}).out, shown.out);
}

TEST_F(SaveTool, WriteJsonRefusesWhatItCannotWriteExactly) {
    std::string deepStructs = "{\"$class\":\"S\",\"$library\":\"L\",\"$struct\":true,\"a\":null}";
    // Forty wraps around the innermost struct give 41 nested structs, and the record R makes 42
    // levels. That is well under the JSON limit of 256, so the refusal comes from the check that
    // the stream would read back.
    for (int k = 0; k < 40; ++k) deepStructs = "{\"$class\":\"S\",\"$library\":\"L\",\"$struct\":true,\"a\":" + deepStructs + "}";
    deepStructs = "{\"$class\":\"R\",\"$library\":\"L\",\"s\":" + deepStructs + "}";
    // Each input breaks one rule only. The brackets take 200000 bytes, far below the size limit,
    // so depth alone refuses them; the padded "[]" is valid JSON but two bytes too long. The
    // $Int64 value is 2^64 - 1, which fits an unsigned number but not a signed one.
    const std::vector<std::pair<std::string, const char*>> cases{
        {R"({"$class":"X","$library":"L","b":{"$Byte":300}})", "stream 0: $Byte out of range 0..255: 300"},
        {R"({"$class":"X","$library":"L","n":{"$Int64":18446744073709551615}})", "stream 0: $Int64 out of range"},
        {std::string(100000, '[') + std::string(100000, ']'), "nested deeper than 256 levels"},
        {std::string(nrbf::kMaxJsonBytes, ' ') + "[]", "larger than 16 MB"},
        {"[]", "holds no stream"},
        {"{\"$class\":", "not JSON"},
        {deepStructs, "stream 0 would not read back: nesting too deep"},
    };
    std::string out = folder_.File("out");
    for (const auto& [json, message] : cases) {
        ToolRun r = Tool({"write-json", File("in.json", json), out});
        EXPECT_EQ(r.code, 1) << message;
        EXPECT_NE(r.err.find(message), std::string::npos) << message << " printed:\n" << r.err;
        // All cases share one output path, so a refused run must leave no file behind, not even a
        // partial one.
        EXPECT_FALSE(std::filesystem::exists(out)) << message;
    }

    // A record that refers to itself is a stream like any other.
    std::string self = R"({"$class":"X","$library":"L","$id":1,"a":{"$ref":1}})";
    ToolRun r = Tool({"write-json", File("self.json", self), out});
    ASSERT_EQ(r.code, 0) << r.err;
    // The input is a single object, while show prints an array with one entry per stream, so the
    // expected value is wrapped before comparing.
    EXPECT_EQ(Json::parse(Tool({"show", out}).out), Json::array({Json::parse(self)}));
}

} // namespace
