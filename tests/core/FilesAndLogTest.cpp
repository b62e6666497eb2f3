/*
 * Checks that a failed atomic write keeps the old file and reports its cause, and that opening the
 * log sets the previous run's log aside. Each test works in its own temporary folder. For the
 * write failures, a FailureRecorder catches what the handler is told and a LogCapture catches the
 * warning, so both reports can be compared with the same path and error code.
 */
#include "engine/core/Files.h"
#include "engine/core/Log.h"

#include "tests/support/FileSizeLimit.h"
#include "tests/support/TempDataFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

using namespace engine;

namespace {

struct Failure {
    std::string path;
    int err = 0;
    int calls = 0;
};

// Records what the write-failure handler is told while it lives.
class FailureRecorder {
public:
    // The handler keeps a pointer to this recorder, so the recorder must stay where it is while
    // installed.
    FailureRecorder() {
        Files::SetWriteFailureHandler([this](const std::string& path, int err) {
            seen.path = path;
            seen.err = err;
            ++seen.calls;
        });
    }
    // Clears the handler instead of restoring an earlier one, so recorders cannot be nested.
    ~FailureRecorder() { Files::SetWriteFailureHandler(nullptr); }
    Failure seen;
};

// Builds the expected text with strerror, so the comparison follows the platform's own wording.
std::string CannotWrite(const std::string& path, int err) { return "cannot write " + path + ": " + std::strerror(err); }

// Looks at the folder itself, not at subfolders; each regular file adds one. A leftover temporary
// file therefore shows up in the count.
int RegularFilesIn(const std::string& dir) {
    int n = 0;
    for (auto& e : std::filesystem::directory_iterator(dir)) n += e.is_regular_file();
    return n;
}

} // namespace

TEST(Files, AWriteThatFailsPartwayLeavesTheOldFileWhole) {
    TempDataFolder data("roadmere-files");
    std::string path = data.File("player");
    // Old and new contents use different letters and lengths, so a mixed or shortened file cannot
    // pass for the old one.
    std::string old(300, 'o');
    ASSERT_TRUE(Files::WriteAtomic(path, old));
    FailureRecorder failures;
    LogCapture log;
    bool ok = true;
    {
        FileSizeLimit limit(100); // the first 100 bytes go down, then the disk is "full"
        ok = Files::WriteAtomic(path, std::string(4000, 'n'));
    }
    EXPECT_FALSE(ok);
    // The fallback text tells a missing file from an empty one in the failure message.
    EXPECT_EQ(Files::ReadText(path).value_or("(gone)"), old) << "the old save must survive a failed write";
    EXPECT_EQ(RegularFilesIn(data.Path()), 1) << "the half-written temporary is removed";
    EXPECT_EQ(failures.seen.calls, 1);
    EXPECT_EQ(failures.seen.path, path);
    EXPECT_EQ(failures.seen.err, EFBIG);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, CannotWrite(path, EFBIG)));
}

TEST(Files, AnUnwritableDataFolderReportsItsCause) {
    // Root writes through any mode bits, so the folder is made unwritable by being a file.
    TempDataFolder data("roadmere-files");
    std::string notAFolder = data.File("data");
    ASSERT_TRUE(Files::WriteAtomic(notAFolder, std::string("a file where the folder should be")));
    std::string path = notAFolder + "/player";
    FailureRecorder failures;
    LogCapture log;
    EXPECT_FALSE(Files::WriteAtomic(path, std::string("progress")));
    EXPECT_EQ(failures.seen.calls, 1);
    EXPECT_EQ(failures.seen.path, path);
    EXPECT_EQ(failures.seen.err, ENOTDIR);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, CannotWrite(path, ENOTDIR)));

    // The recorder is still alive but no longer connected, so its count must stay at 1.
    Files::SetWriteFailureHandler(nullptr);
    EXPECT_FALSE(Files::WriteAtomic(path, std::string("progress"))) << "no handler: still a plain failure";
    EXPECT_EQ(failures.seen.calls, 1);
}

TEST(Log, AStartKeepsThePreviousRunsLog) {
    TempDataFolder data("roadmere-log");
    std::string path = data.File("log.txt");
    EXPECT_EQ(Log::PreviousLogPath(path), data.File("log.prev.txt"));
    // Two runs would not show that an older previous log is replaced. After the third, the first
    // run's text must be gone.
    for (const char* run : {"first run", "second run", "third run"}) {
        Log::OpenFile(path);
        Log::Info(run);
        Log::CloseFile();
    }
    EXPECT_EQ(Files::ReadText(path).value_or(""), "third run\n");
    EXPECT_EQ(Files::ReadText(data.File("log.prev.txt")).value_or(""), "second run\n");
    EXPECT_EQ(RegularFilesIn(data.Path()), 2) << "only one previous log is kept";
}
