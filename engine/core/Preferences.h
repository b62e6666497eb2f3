#pragma once
// Small persisted key-value store ("prefs.json" in the data folder). Values keep their type.
#include <string>

namespace engine {

class Preferences {
public:
    static int GetInt(const std::string& key, int fallback = 0);
    static float GetFloat(const std::string& key, float fallback = 0.f);
    static std::string GetString(const std::string& key, const std::string& fallback = "");
    static void SetInt(const std::string& key, int value);
    static void SetFloat(const std::string& key, float value);
    static void SetString(const std::string& key, const std::string& value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    // Writes the file now; setters also write it, so nothing is lost on a crash.
    static void Save();
    // Forgets the in-memory copy so the next access reads the file again (tests: a "restart").
    static void Reload();
};

} // namespace engine
