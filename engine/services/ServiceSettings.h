#pragma once
// Reads the stand-ins' settings file ("services.json" in the data folder).
#include <nlohmann/json.hpp>

namespace engine {
nlohmann::json ReadServiceSettings();
}
