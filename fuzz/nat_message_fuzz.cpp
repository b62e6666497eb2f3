// libFuzzer target for facilitator messages as the NAT facilitator and a peer read them.
// Property: a decoded message encodes back to the very bytes it came from (every field is
// fixed width). Seeds: fuzz/corpus/nat_message_fuzz (fuzz/make_net_seeds writes them).
#include "fuzz/FuzzCheck.h"
#include "engine/net/NatProtocol.h"

#include <cstddef>
#include <cstdint>
#include <span>

using namespace engine::net;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> bytes(data, size);
    auto m = DecodeNat(bytes);
    if (!m) return 0;
    Bytes once = Encode(*m);
    if (!std::equal(once.begin(), once.end(), bytes.begin(), bytes.end())) Broken("a message encodes differently");
    return 0;
}
