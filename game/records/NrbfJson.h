#pragma once
// A stream as JSON, exactly as stored, for roadmere-save: every stored key in stream order, nulls
// kept, nothing repaired. Records are {"$class": name, "$library": lib, key: value, ...}; floats
// print in their shortest exact form; values whose type the JSON alone cannot tell (empty or
// unusual arrays, other primitive types, members declared with another type) carry it
// explicitly; an object stored once and used again is "$id" at its first use and {"$ref": id}
// later. FromJson reverses ToJson, so show then write-json gives the same stream.
#include "game/records/Nrbf.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace nrbf {

nlohmann::ordered_json ToJson(const Document& doc);
// nullopt and `error` set when the JSON does not describe a stream.
std::optional<Document> FromJson(const nlohmann::ordered_json& json, std::string& error);

} // namespace nrbf
