#pragma once
// A stream as JSON, exactly as stored, for roadmere-save: every stored key in stream order, nulls
// kept, nothing repaired. Records are {"$class": name, "$library": lib, key: value, ...}; floats
// print in their shortest exact form; values whose type the JSON alone cannot tell (empty or
// unusual arrays, other primitive types, members declared with another type) carry it
// explicitly; a record whose member names are not plain keys (repeated, or starting with "$")
// lists them as "$members": [{"name", "value", "type"}]. An object stored once and used again is
// "$id" at its first use and {"$ref": id} later; so is a long string used again, as
// {"$string": text, "$id": id}. Records and arrays nested deeper than kJsonObjectDepth are
// {"$ref": id} where they are used and listed after the root:
// {"$root": root, "$objects": [...]}, so the text stays linear in the stream's size however
// deep its chains of references go. FromJson reverses ToJson, so show then write-json gives
// the same stream.
#include "game/records/Nrbf.h"

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace nrbf {

inline constexpr int kJsonObjectDepth = 32;        // records and arrays nested inline by ToJson
inline constexpr std::size_t kMaxJsonBytes = 16u << 20;  // far above any stored profile's JSON
inline constexpr int kMaxJsonDepth = 256;          // JSON nesting ParseJson and FromJson accept
inline constexpr std::size_t kMaxJsonKeys = 2048;  // keys of one JSON object (a class has at most 1024 members)

nlohmann::ordered_json ToJson(const Document& doc);
// JSON text as write-json takes it: nullopt and `error` set when it is larger, deeper or wider
// than the limits above or is not JSON.
std::optional<nlohmann::ordered_json> ParseJson(std::string_view text, std::string& error);
// nullopt and `error` set when the JSON does not describe a stream.
std::optional<Document> FromJson(const nlohmann::ordered_json& json, std::string& error);

} // namespace nrbf
