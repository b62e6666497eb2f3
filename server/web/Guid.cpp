/*
 * Checks and lower-cases player ids so that two spellings of one id compare equal, and shortens
 * them for logs.
 */
#include "server/web/Guid.h"

namespace web {

std::optional<std::string> NormalizeGuid(std::string_view text) {
    if (text.size() != 36) return std::nullopt;
    std::string out(text);
    for (std::size_t i = 0; i < out.size(); ++i) {
        char& c = out[i];
        // The hyphen positions follow from the 8-4-4-4-12 grouping: 8, then 8+1+4 = 13, 18 and 23.
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-') return std::nullopt;
            continue;
        }
        if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
        else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return std::nullopt;
    }
    return out;
}

std::string GuidForLog(std::string_view guid) { return std::string(guid.substr(0, 8)) + "..."; }

} // namespace web
