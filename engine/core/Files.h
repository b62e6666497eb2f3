#pragma once
// The persistent data folder and safe file writes.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {

using Bytes = std::vector<std::uint8_t>;

class Files {
public:
    // $ROADMERE_DATA, else the folder set by SetPersistentDataPath (--data), else
    // $XDG_DATA_HOME/roadmere, else ~/.local/share/roadmere. Created on first use. No trailing slash.
    static std::string PersistentDataPath();
    static void SetPersistentDataPath(const std::string& dir);

    static bool Exists(const std::string& path);
    static std::optional<Bytes> ReadAll(const std::string& path);
    static std::optional<std::string> ReadText(const std::string& path);
    // Writes to a temporary file in the same folder and renames it over `path`, so a crash or a
    // failed write leaves the old file whole. Returns false (old file untouched) on failure; the
    // failure is logged with its cause and told to the write-failure handler.
    static bool WriteAtomic(const std::string& path, const Bytes& data);
    static bool WriteAtomic(const std::string& path, const std::string& text);
    // Told of every failed WriteAtomic with the file and the errno of the step that failed, so
    // the game can tell the player that progress is not being kept. Saves happen on the main
    // thread, so that is where it runs. One handler; an empty one removes it.
    using WriteFailureHandler = std::function<void(const std::string& path, int errnoValue)>;
    static void SetWriteFailureHandler(WriteFailureHandler handler);
    static bool Move(const std::string& from, const std::string& to); // replaces `to`
    static bool Copy(const std::string& from, const std::string& to);
    static bool Delete(const std::string& path);
    static bool MakeDirectories(const std::string& dir);
};

} // namespace engine
