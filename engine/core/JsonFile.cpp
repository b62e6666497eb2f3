#include "engine/core/JsonFile.h"

#include "engine/core/Files.h"

namespace engine {
namespace {
// The parser leaves a placeholder where an object's value was dropped; take those out. The tree
// is already no deeper than the limit, so recursing is safe.
void RemoveDropped(nlohmann::json& j) {
    if (!j.is_structured()) return;
    for (auto it = j.begin(); it != j.end();) {
        if (it->is_discarded()) {
            it = j.erase(it);
        } else {
            RemoveDropped(*it);
            ++it;
        }
    }
}
} // namespace

JsonFileRead ReadJsonObjectFile(const std::string& path, int maxDepth) {
    JsonFileRead out;
    auto text = Files::ReadText(path);
    if (!text) {
        out.missing = !Files::Exists(path);
        return out;
    }
    using json = nlohmann::json;
    // The parser itself does not recurse; dropping what lies too deep keeps the tree shallow.
    auto keep = [&](int depth, json::parse_event_t event, json&) {
        bool opens = event == json::parse_event_t::object_start || event == json::parse_event_t::array_start;
        if (depth > maxDepth || (opens && depth == maxDepth)) {
            out.cutDeeper = true;
            return false;
        }
        return true;
    };
    json parsed = json::parse(*text, keep, false);
    if (!parsed.is_object()) return out;
    RemoveDropped(parsed);
    out.object = std::move(parsed);
    return out;
}

} // namespace engine
