// libFuzzer target for the stored-record reader and the records built on it.
#include "engine/core/Log.h"
#include "game/records/CarData.h"
#include "game/records/NrbfReader.h"
#include "game/records/NrbfText.h"
#include "game/records/PlayerData.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A static initialiser runs once, so the log echo is turned off on the first input and not
    // again for each one.
    static const bool quiet = [] {
        engine::Log::SetEchoToStderr(false);
        return true;
    }();
    (void)quiet;
    std::span<const std::uint8_t> bytes(data, size);
    std::size_t offset = 0;
    while (offset < bytes.size()) {
        // An input may hold several streams back to back; offset carries the position from one
        // read to the next, and the first failure ends the loop.
        auto r = nrbf::ReadStream(bytes, offset);
        if (!r) break;
        (void)nrbf::DumpStream(*r.document);
        (void)CarData::FromDocument(*r.document);
        (void)PlayerData::FromDocument(*r.document);
    }
    return 0;
}
