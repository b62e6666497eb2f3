#include "engine/services/ServiceSettings.h"

#include "engine/core/Files.h"
#include "engine/core/JsonFile.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <string_view>

namespace engine {
namespace {
using json = nlohmann::json;

// A switch may be a list of strings; nothing in the file goes deeper.
constexpr int kMaxDepth = 2;

bool IsStringList(const json& v) {
    return v.is_array() && std::all_of(v.begin(), v.end(), [](const json& e) { return e.is_string(); });
}

// What each entry must hold; the empty text when it does, else what it should have been.
const char* Expected(std::string_view key, const json& v) {
    if (key == "signInFails") return v.is_boolean() ? "" : "true or false";
    if (key.starts_with("switch")) return v.is_string() || IsStringList(v) ? "" : "a string or a list of strings";
    return ""; // not ours to judge
}
} // namespace

json ReadServiceSettings() {
    std::string path = Files::PersistentDataPath() + "/services.json";
    JsonFileRead read = ReadJsonObjectFile(path, kMaxDepth);
    if (!read.object || read.cutDeeper) {
        if (!read.missing) Log::Warning("services.json is not a flat JSON object, ignored");
        return json::object();
    }
    json& cfg = *read.object;
    for (auto it = cfg.begin(); it != cfg.end();) {
        std::string_view want = Expected(it.key(), *it);
        if (want.empty()) {
            ++it;
            continue;
        }
        Log::Warning("services.json: \"" + it.key() + "\" must be " + std::string(want) + ", ignored");
        it = cfg.erase(it);
    }
    return std::move(cfg);
}

} // namespace engine
