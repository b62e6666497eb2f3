#pragma once
// What the game would recover from a stored file, as JSON.
#include "engine/core/Files.h"

#include <nlohmann/json.hpp>

struct CheckReport {
    nlohmann::ordered_json streams;  // one entry per stream: its kind, fallbacks, repairs, problem
    // False when the game would replace a whole record with a new one (an empty or unreadable
    // file, a stream it reads no record from, a record every group of which falls back).
    bool recoverable = true;
};

CheckReport CheckStreams(const engine::Bytes& bytes);
