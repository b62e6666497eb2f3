#pragma once
// Log lines of the server programs: one line each on stderr, with the UTC time in front.
#include <string_view>

namespace web {

void LogLine(std::string_view line);

} // namespace web
