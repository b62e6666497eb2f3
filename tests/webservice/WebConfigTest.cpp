/*
 * Checks how LoadWebConfig turns a data folder into service settings. Each test writes the files
 * it needs into a temporary folder, loads it and compares: missing files leave the defaults, valid
 * values replace only the settings they name, and malformed ones throw.
 */
#include "server/web/WebConfig.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

struct WebConfigTest : ::testing::Test {
    // All tests in one process share this path, so TearDown must remove it or one test's files
    // would reach the next.
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("roadmere-webconfig-" + std::to_string(::getpid()));
    void SetUp() override { std::filesystem::create_directories(dir); }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // The temporary stream closes at the end of the statement, so the text is on file before the
    // caller loads it. An existing file is overwritten.
    void Write(const char* name, const std::string& text) { std::ofstream(dir / name) << text; }
};

} // namespace

TEST_F(WebConfigTest, DefaultsWithoutFiles) {
    const auto c = web::LoadWebConfig(dir.string());
    EXPECT_TRUE(c.postgres.empty());
    EXPECT_TRUE(c.options.blockList.empty());
    EXPECT_EQ(c.options.limits.messagePerGuid.count, web::Limits{}.messagePerGuid.count);
}

TEST_F(WebConfigTest, ReadsStorageLimitsAndBlockList) {
    // A limit is written as count, then seconds: [5000, 60] means 5000 in 60 seconds.
    Write("web.json", R"({"postgres": "host=/run/pg dbname=roadmere", "workerThreads": 300,
                         "limits": {"messagePerAddress": [5000, 60], "registerPerGuid": [2, 3600]}})");
    // Four lines give two words: the comment and the blank line are dropped, and the carriage
    // return after "badword" must not become part of the word.
    Write("blocklist.txt", "# words nobody may send\nbadword\r\n\n坏词\n");
    const auto c = web::LoadWebConfig(dir.string());
    EXPECT_EQ(c.postgres, "host=/run/pg dbname=roadmere");
    EXPECT_EQ(c.options.workerThreads, 300);
    EXPECT_EQ(c.options.limits.messagePerAddress.count, 5000);
    EXPECT_EQ(c.options.limits.messagePerAddress.seconds, 60);
    EXPECT_EQ(c.options.limits.registerPerGuid.count, 2);
    EXPECT_EQ(c.options.limits.messagePerGuid.count, web::Limits{}.messagePerGuid.count) << "others keep their default";
    EXPECT_EQ(c.options.blockList, (std::vector<std::string>{"badword", "坏词"}));
}

TEST_F(WebConfigTest, WrongFilesAreRefusedWithAReason) {
    // In order: broken syntax, an unknown limit name (note the extra "s"), a limit without its
    // seconds, text where a number belongs, and a list instead of an object.
    for (const char* text : {"{not json", R"({"limits": {"messagesPerGuid": [1, 1]}})",
                             R"({"limits": {"messagePerGuid": [1]}})", R"({"workerThreads": "many"})", "[1, 2]"}) {
        Write("web.json", text);
        EXPECT_THROW(web::LoadWebConfig(dir.string()), std::runtime_error) << text;
    }
}
