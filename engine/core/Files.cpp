/*
 * Finds the persistent data folder and wraps file access so that I/O failures come back as false
 * or an empty optional. WriteAtomic fills a temporary file, syncs and closes it, renames it over
 * the target, then syncs the folder. That order matters: a rename before the file's sync could
 * leave a truncated file after a power cut. Its failed steps end in WriteFailed, which cleans up,
 * logs and calls the handler.
 */
#include "engine/core/Files.h"

#include "engine/core/Log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace engine {
namespace {
std::string& OverridePath() {
    static std::string p;
    return p;
}
} // namespace

void Files::SetPersistentDataPath(const std::string& dir) { OverridePath() = dir; }

std::string Files::PersistentDataPath() {
    std::string dir;
    // The environment is read on each call, and a variable set to an empty string counts as unset.
    if (const char* env = std::getenv("ROADMERE_DATA"); env && *env) dir = env;
    else if (!OverridePath().empty()) dir = OverridePath();
    else if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) dir = std::string(xdg) + "/roadmere";
    else if (const char* home = std::getenv("HOME"); home && *home) dir = std::string(home) + "/.local/share/roadmere";
    else dir = "roadmere-data";
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    std::error_code ec;
    fs::create_directories(dir, ec);
    return dir;
}

bool Files::Exists(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

std::optional<Bytes> Files::ReadAll(const std::string& path) {
    if (!Exists(path)) return std::nullopt; // a folder or nothing: not a file to read
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    // An empty file gives empty Bytes, not nullopt.
    Bytes data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return data;
}

std::optional<std::string> Files::ReadText(const std::string& path) {
    auto b = ReadAll(path);
    if (!b) return std::nullopt;
    return std::string(b->begin(), b->end());
}

namespace {
Files::WriteFailureHandler& FailureHandler() {
    static Files::WriteFailureHandler h;
    return h;
}

bool WriteFailed(const std::string& path, const std::string& tmp, int fd, int err) {
    // fd is -1 when nothing is open, and tmp is empty when there is no file to remove. err comes
    // in as a value because close and unlink may overwrite errno.
    if (fd >= 0) ::close(fd);
    if (!tmp.empty()) ::unlink(tmp.c_str());
    Log::Warning("cannot write " + path + ": " + std::strerror(err));
    if (FailureHandler()) FailureHandler()(path, err);
    return false;
}

// The rename is only kept across a power cut once the folder's entry is on disk too. Some file
// systems cannot sync a folder; the new file is in place all the same.
void SyncFolder(const fs::path& dir) {
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    if (::fsync(fd) != 0 && errno != EINVAL)
        Log::Warning("cannot sync folder " + dir.string() + ": " + std::strerror(errno));
    ::close(fd);
}
} // namespace

void Files::SetWriteFailureHandler(WriteFailureHandler handler) { FailureHandler() = std::move(handler); }

bool Files::WriteAtomic(const std::string& path, const Bytes& data) {
    fs::path target(path);
    // For saves/slot.json this is saves/.slot.json.tmp. The same folder means the same file
    // system, which rename needs; O_TRUNC clears leftovers of an interrupted write.
    std::string tmp = (target.parent_path() / ("." + target.filename().string() + ".tmp")).string();
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return WriteFailed(path, "", -1, errno);
    size_t done = 0;
    while (done < data.size()) {
        // write may take only part of the data, so the loop continues from done. A return of 0
        // sets no errno, so EIO is reported for it.
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return WriteFailed(path, tmp, fd, n < 0 ? errno : EIO);
        done += size_t(n);
    }
    if (::fsync(fd) != 0) return WriteFailed(path, tmp, fd, errno);
    int closed = ::close(fd);
    // Passes -1 because a descriptor must not be closed twice, even when close failed.
    if (closed != 0) return WriteFailed(path, tmp, -1, errno);
    if (std::rename(tmp.c_str(), path.c_str()) != 0) return WriteFailed(path, tmp, -1, errno);
    SyncFolder(target.parent_path());
    return true;
}

bool Files::WriteAtomic(const std::string& path, const std::string& text) {
    return WriteAtomic(path, Bytes(text.begin(), text.end()));
}

bool Files::Move(const std::string& from, const std::string& to) {
    std::error_code ec;
    fs::rename(from, to, ec);
    return !ec;
}

bool Files::Copy(const std::string& from, const std::string& to) {
    std::error_code ec;
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    return !ec;
}

bool Files::Delete(const std::string& path) {
    std::error_code ec;
    // remove returns false without an error when nothing was there, so a missing file gives false
    // too.
    return fs::remove(path, ec) && !ec;
}

bool Files::MakeDirectories(const std::string& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    // create_directories returns false for an existing folder, so only the error code tells
    // success.
    return !ec;
}

} // namespace engine
