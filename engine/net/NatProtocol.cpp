/*
 * Packs NAT facilitator messages as a type byte, a guid and, for the two types that carry an
 * address, ip and port.
 */
#include "engine/net/NatProtocol.h"

namespace engine::net {

Bytes Encode(const NatMessage& m) {
    WireWriter w;
    w.U8(std::uint8_t(m.type));
    switch (m.type) {
    case NatMessageType::Announce:
    case NatMessageType::Introduce:
    case NatMessageType::UnknownHost: w.U64(m.guid); break;
    case NatMessageType::PunchTo:
    case NatMessageType::ConnectTo:
        w.U64(m.guid);
        w.U32(m.ip);
        w.U16(m.port);
        break;
    }
    return std::move(w.Buffer());
}

std::optional<NatMessage> DecodeNat(std::span<const std::uint8_t> data) {
    WireReader r(data);
    NatMessage m;
    std::uint8_t t = r.U8();
    // Checked before the cast, so that m.type holds a named value.
    if (t < 1 || t > std::uint8_t(NatMessageType::UnknownHost)) return std::nullopt;
    m.type = NatMessageType(t);
    m.guid = r.U64();
    if (m.type == NatMessageType::PunchTo || m.type == NatMessageType::ConnectTo) {
        m.ip = r.U32();
        m.port = r.U16();
    }
    // The length must fit the type exactly: an Announce with address bytes after its guid is
    // refused.
    if (!r.Ok() || !r.AtEnd()) return std::nullopt;
    return m;
}

} // namespace engine::net
