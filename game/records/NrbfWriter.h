#pragma once
// Writes a Document as one MS-NRBF stream laid out the way the runtime's binary formatter lays
// it out: the root first, referenced objects after it in the order they were first referenced,
// one full class record per class and short class-with-id records after it, structs inline.
#include "game/records/Nrbf.h"

#include <cstdint>
#include <string>
#include <vector>

namespace nrbf {

struct WriteResult {
    bool ok = true;
    std::string error;
    explicit operator bool() const { return ok; }
};

// Appends the stream to `out`. A document whose values do not fit their declared types is an
// error and leaves `out` as it was.
WriteResult WriteStream(const Document& doc, std::vector<std::uint8_t>& out);

} // namespace nrbf
