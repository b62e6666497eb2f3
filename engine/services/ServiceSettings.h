#pragma once
// Reads the stand-ins' settings file ("services.json" in the data folder). Only entries of the
// expected type come back ("signInFails" true or false, "switch<id>" a string or a list of
// strings); anything else in the file is logged and left out, so readers can take values as
// they find them.
#include <nlohmann/json.hpp>

namespace engine {
nlohmann::json ReadServiceSettings();
}
