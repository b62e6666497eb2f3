#include "engine/core/Preferences.h"

#include "engine/core/Files.h"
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

json& Data() {
    Store& s = S();
    std::string path = Files::PersistentDataPath() + "/prefs.json";
    if (!s.data || s.path != path) {
        s.path = path;
        s.data = json::object();
        if (auto text = Files::ReadText(path)) {
            json parsed = json::parse(*text, nullptr, false);
            if (parsed.is_object()) s.data = std::move(parsed);
            else Log::Warning("preferences file unreadable, starting empty");
        }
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
    if (!Files::WriteAtomic(S().path, d.dump(1))) Log::Warning("preferences could not be written");
}

void Preferences::Reload() { S().data.reset(); }

} // namespace engine
