#pragma once
// The persistent data folder and safe file writes.
#include <cstdint>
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
    // failed write leaves the old file whole. Returns false (old file untouched) on failure.
    static bool WriteAtomic(const std::string& path, const Bytes& data);
    static bool WriteAtomic(const std::string& path, const std::string& text);
    static bool Move(const std::string& from, const std::string& to); // replaces `to`
    static bool Copy(const std::string& from, const std::string& to);
    static bool Delete(const std::string& path);
    static bool MakeDirectories(const std::string& dir);
};

} // namespace engine
