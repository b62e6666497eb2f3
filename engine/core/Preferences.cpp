#include "engine/core/Preferences.h"

#include "engine/core/Files.h"
#include "engine/core/JsonFile.h"
#include "engine/core/Log.h"

#include <nlohmann/json.hpp>
#include <optional>

namespace engine {
namespace {
using json = nlohmann::json;

struct Store {
    std::optional<json> data;
    std::string path;
};

Store& S() {
    static Store s;
    return s;
}

// Preferences hold only numbers and strings, so nothing below the top level is ever needed.
constexpr int kMaxDepth = 1;

bool IsPreferenceValue(const json& v) { return v.is_number() || v.is_string(); }

// A hand-edited or damaged file: what is a number or a string is kept, anything else dropped,
// so the next save writes a file that reads back.
json ReadFile(const std::string& path) {
    JsonFileRead read = ReadJsonObjectFile(path, kMaxDepth);
    if (!read.object) {
        if (!read.missing) Log::Warning("preferences file unreadable, starting empty");
        return json::object();
    }
    if (read.cutDeeper) Log::Warning("preferences: lists and objects dropped");
    json& d = *read.object;
    for (auto it = d.begin(); it != d.end();) {
        if (IsPreferenceValue(*it)) {
            ++it;
            continue;
        }
        Log::Warning("preferences: \"" + it.key() + "\" is not a number or a string, dropped");
        it = d.erase(it);
    }
    return std::move(d);
}

json& Data() {
    Store& s = S();
    std::string path = Files::PersistentDataPath() + "/prefs.json";
    if (!s.data || s.path != path) {
        s.path = path;
        s.data = ReadFile(path);
    }
    return *s.data;
}
} // namespace

int Preferences::GetInt(const std::string& key, int fallback) {
    auto& d = Data();
    auto it = d.find(key);
    return it != d.end() && it->is_number_integer() ? it->get<int>() : fallback;
}

float Preferences::GetFloat(const std::string& key, float fallback) {
    auto& d = Data();
    auto it = d.find(key);
    return it != d.end() && it->is_number_float() ? it->get<float>() : fallback;
}

std::string Preferences::GetString(const std::string& key, const std::string& fallback) {
    auto& d = Data();
    auto it = d.find(key);
    return it != d.end() && it->is_string() ? it->get<std::string>() : fallback;
}

void Preferences::SetInt(const std::string& key, int value) { Data()[key] = value; Save(); }
void Preferences::SetFloat(const std::string& key, float value) { Data()[key] = double(value); Save(); }
void Preferences::SetString(const std::string& key, const std::string& value) { Data()[key] = value; Save(); }
bool Preferences::HasKey(const std::string& key) { return Data().contains(key); }
void Preferences::DeleteKey(const std::string& key) { Data().erase(key); Save(); }
void Preferences::DeleteAll() { Data() = json::object(); Save(); }

void Preferences::Save() {
    json& d = Data();
    // A string that is not UTF-8 is written with replacement characters rather than not at all.
    std::string text = d.dump(1, ' ', false, json::error_handler_t::replace);
    if (!Files::WriteAtomic(S().path, text)) Log::Warning("preferences could not be written");
}

void Preferences::Reload() { S().data.reset(); }

} // namespace engine
