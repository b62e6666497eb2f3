#pragma once
// What the game would recover from a stored file, as JSON.
#include "engine/core/Files.h"

#include <nlohmann/json.hpp>

nlohmann::ordered_json CheckStreams(const engine::Bytes& bytes);
