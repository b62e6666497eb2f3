#pragma once
// Player ids as the game makes them: 8-4-4-4-12 hexadecimal digits.
#include <optional>
#include <string>
#include <string_view>

namespace web {

// The id in lower case, or nothing when it is not a well-formed GUID.
std::optional<std::string> NormalizeGuid(std::string_view text);
// What logs may show of an id: it is the player's credential, so never the whole of it.
std::string GuidForLog(std::string_view guid);

} // namespace web
