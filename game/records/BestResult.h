#pragma once
// The profile's best results, stored in the runtime's own layout of its generic dictionary
// (version, shared default comparer, bucket count, array of key/value structs), so the runtime
// rebuilds the same dictionary from our streams and we read the ones it wrote.
#include "game/records/KeyedRecord.h"

#include <cstdint>
#include <map>
#include <optional>

namespace records {

using BestResultMap = std::map<std::int32_t, std::map<std::int32_t, float>>;

// The stored dictionary a value refers to; nullopt when it is not such a dictionary.
std::optional<BestResultMap> ReadBestResult(const nrbf::Document& doc, const nrbf::Value& v);
// Adds the member `name` holding `map` to object `o`.
void WriteBestResult(DocumentBuilder& b, nrbf::ObjectIndex o, std::string_view name, const BestResultMap& map);

// The bucket count the runtime's dictionary has after `count` additions.
std::int32_t DictionaryHashSize(std::size_t count);

} // namespace records
