// libFuzzer target for master-server messages as the master server and MasterServerClient read
// them (register, update, unregister, list requests, results, host lists). Property: a decoded
// message encodes to bytes that decode to the same message, and encoding that is stable.
// Seeds: fuzz/corpus/master_message_fuzz (fuzz/make_net_seeds writes them).
#include "fuzz/FuzzCheck.h"
#include "engine/net/MasterProtocol.h"

#include <cstddef>
#include <cstdint>
#include <span>

using namespace engine::net;

namespace {
bool Same(const MasterMessage& a, const MasterMessage& b) {
    return a.type == b.type && a.host == b.host && a.event == b.event && a.list == b.list;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto m = DecodeMaster(std::span<const std::uint8_t>(data, size));
    if (!m) return 0;
    if (m->host.gameType.size() > MasterLimits::kGameType || m->host.gameName.size() > MasterLimits::kGameName ||
        m->list.size() > MasterLimits::kListEntries)
        Broken("a message past the limits decoded");
    for (const HostData& h : m->list)
        if (h.connectedPlayers > MasterLimits::kPlayerLimit || h.playerLimit > MasterLimits::kPlayerLimit)
            Broken("a listed game past the player limit decoded");
    Bytes once = Encode(*m);
    if (once.size() > size) Broken("a message grew when encoded again");
    auto again = DecodeMaster(once);
    if (!again) Broken("an encoded message does not decode");
    if (!Same(*m, *again)) Broken("a message decoded again differs");
    if (Encode(*again) != once) Broken("encoding a decoded message is not stable");
    return 0;
}
