#pragma once
// Messages between peers and the NAT facilitator. A host behind NAT keeps a connection to the
// facilitator from its game socket and announces its unique id; a joining peer asks to be
// introduced to that id from the socket it will connect with. The facilitator tells each side
// the other's address as it sees it; the host sends a few datagrams towards the joiner (opening
// its NAT for the joiner's packets) and the joiner connects.
#include "engine/net/Wire.h"

#include <cstdint>
#include <optional>
#include <span>

namespace engine::net {

enum class NatMessageType : std::uint8_t {
    Announce = 1,  // host -> facilitator: guid
    Introduce,     // joiner -> facilitator: guid of the host
    PunchTo,       // facilitator -> host: the joiner's address
    ConnectTo,     // facilitator -> joiner: the host's address
    UnknownHost,   // facilitator -> joiner: no host announced that guid
};

struct NatMessage {
    NatMessageType type = NatMessageType::Announce;
    std::uint64_t guid = 0;
    std::uint32_t ip = 0;   // as ENet keeps it (network byte order)
    std::uint16_t port = 0;
};

Bytes Encode(const NatMessage& m);
std::optional<NatMessage> DecodeNat(std::span<const std::uint8_t> data);

// The first bytes of the host's punch datagrams; peers drop these before ENet sees them.
inline constexpr char kPunchMagic[] = "RMPUNCH";

} // namespace engine::net
