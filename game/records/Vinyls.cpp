/*
 * Accepts a picture name only as a plain decimal number in the library's range.
 */
#include "game/records/Vinyls.h"

namespace records {

bool ValidVinylName(std::string_view name) {
    // At most three digits, so n cannot overflow; "07" fails, leaving each number one spelling.
    if (name.empty() || name.size() > 3 || name[0] == '0') return false;
    int n = 0;
    for (char c : name) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + (c - '0');
    }
    return n >= 1 && n <= kVinylCount;
}

} // namespace records
