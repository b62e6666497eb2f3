#include "engine/services/ServiceSettings.h"

#include "engine/core/Files.h"

namespace engine {

nlohmann::json ReadServiceSettings() {
    auto text = Files::ReadText(Files::PersistentDataPath() + "/services.json");
    if (!text) return nlohmann::json::object();
    auto j = nlohmann::json::parse(*text, nullptr, false);
    return j.is_object() ? j : nlohmann::json::object();
}

} // namespace engine
