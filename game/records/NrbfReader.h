#pragma once
// Reads MS-NRBF streams. Input may be hostile (car records come from other players): every
// length, count, nesting level and reference is checked, and a bad stream gives an error
// message, never a crash or an unbounded allocation.
#include "game/records/Nrbf.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace nrbf {

struct ReadLimits {
    int maxDepth = 32;                     // records nested inside member values
    std::size_t maxObjects = 1u << 16;
    std::size_t maxValues = 1u << 18;      // members and array elements of the whole stream
    std::size_t maxMembers = 1024;         // per class
    int maxRank = 8;
};

struct ReadResult {
    std::optional<Document> document;
    std::string error;  // set when document is empty
    explicit operator bool() const { return document.has_value(); }
};

// Reads one stream starting at `offset` and advances it past the stream's end record.
ReadResult ReadStream(std::span<const std::uint8_t> bytes, std::size_t& offset, const ReadLimits& limits = {});
// Reads one stream that must start at the beginning of `bytes` (trailing bytes are ignored).
ReadResult ReadStream(std::span<const std::uint8_t> bytes, const ReadLimits& limits = {});

} // namespace nrbf
