/*
 * Turns master server messages into bytes and back. Encode writes a type byte followed by the
 * fields that type needs, and DecodeMaster reads them in the same order, so the two must change
 * together. Both share the entry helpers for registrations and host lists. Range errors mark the
 * reader as failed, and one check at the end of decoding refuses the whole message.
 */
#include "engine/net/MasterProtocol.h"

namespace engine::net {
namespace {
// The game type is left out because callers write it themselves, which lets a host list carry it
// once for all its entries. ReadEntry must follow this field order.
void WriteEntry(WireWriter& w, const HostData& h) {
    w.String(h.gameName);
    w.U64(h.guid);
    w.String(h.ip);
    w.U16(h.port);
    w.U8(std::uint8_t(h.connectedPlayers));
    w.U8(std::uint8_t(h.playerLimit));
    w.U8(h.useNat ? 1 : 0);
}
HostData ReadEntry(WireReader& r) {
    HostData h;
    h.gameName = r.String(MasterLimits::kGameName);
    h.guid = r.U64();
    h.ip = r.String(45);
    h.port = r.U16();
    h.connectedPlayers = r.U8();
    h.playerLimit = r.U8();
    std::uint8_t nat = r.U8();
    // The entry is still returned after a failure; DecodeMaster discards it when it checks the
    // reader. A flag byte of 2 is refused, not taken as true.
    if (nat > 1 || h.connectedPlayers > MasterLimits::kPlayerLimit || h.playerLimit > MasterLimits::kPlayerLimit)
        r.Fail();
    h.useNat = nat == 1;
    return h;
}
} // namespace

const char* ToString(MasterEvent e) {
    switch (e) {
    case MasterEvent::RegistrationSucceeded: return "registration succeeded";
    case MasterEvent::RegistrationFailedGameName: return "registration failed: game name";
    case MasterEvent::RegistrationFailedGameType: return "registration failed: game type";
    case MasterEvent::RegistrationFailedNoServer: return "registration failed: no server";
    case MasterEvent::HostListReceived: return "host list received";
    }
    // Reached for a value outside the enum, such as one cast from a number.
    return "?";
}

Bytes Encode(const MasterMessage& m) {
    WireWriter w;
    w.U8(std::uint8_t(m.type));
    switch (m.type) {
    case MasterMessageType::Register:
        w.String(m.host.gameType);
        WriteEntry(w, m.host);
        break;
    case MasterMessageType::Update:
        w.U8(std::uint8_t(m.host.connectedPlayers));
        w.U8(std::uint8_t(m.host.playerLimit));
        break;
    case MasterMessageType::Unregister: break;
    case MasterMessageType::RequestList: w.String(m.host.gameType); break;
    case MasterMessageType::Result: w.U8(std::uint8_t(m.event)); break;
    case MasterMessageType::HostList:
        w.String(m.host.gameType);
        // The count goes ahead of the entries because nothing marks their end.
        w.VarU32(std::uint32_t(m.list.size()));
        for (const HostData& h : m.list) WriteEntry(w, h);
        break;
    }
    return std::move(w.Buffer());
}

std::optional<MasterMessage> DecodeMaster(std::span<const std::uint8_t> data) {
    WireReader r(data);
    MasterMessage m;
    std::uint8_t t = r.U8();
    // Checked before the cast, so the switch sees only known types. A type numbered above HostList
    // would be refused until this bound moves.
    if (t < 1 || t > std::uint8_t(MasterMessageType::HostList)) return std::nullopt;
    m.type = MasterMessageType(t);
    switch (m.type) {
    case MasterMessageType::Register: {
        // Held in a local because ReadEntry returns a fresh HostData that replaces all of m.host,
        // and would wipe a type stored there earlier.
        std::string type = r.String(MasterLimits::kGameType);
        m.host = ReadEntry(r);
        m.host.gameType = std::move(type);
        break;
    }
    case MasterMessageType::Update:
        m.host.connectedPlayers = r.U8();
        m.host.playerLimit = r.U8();
        if (m.host.connectedPlayers > MasterLimits::kPlayerLimit || m.host.playerLimit > MasterLimits::kPlayerLimit)
            r.Fail();
        break;
    case MasterMessageType::Unregister: break;
    case MasterMessageType::RequestList: m.host.gameType = r.String(MasterLimits::kGameType); break;
    case MasterMessageType::Result: {
        std::uint8_t e = r.U8();
        // Events count from 1, so 0 is refused as well as anything above the last one.
        if (e < 1 || e > std::uint8_t(MasterEvent::HostListReceived)) r.Fail();
        m.event = MasterEvent(e);
        break;
    }
    case MasterMessageType::HostList: {
        m.host.gameType = r.String(MasterLimits::kGameType);
        std::uint32_t n = r.VarU32();
        // An oversized count fails the reader, so the loop below never starts and the sender
        // cannot dictate how much is stored.
        if (n > MasterLimits::kListEntries) r.Fail();
        // Testing the reader on each pass stops at the first bad or cut-off entry: a count of 50
        // with data for two does not build 50 entries.
        for (std::uint32_t i = 0; i < n && r.Ok(); ++i) {
            m.list.push_back(ReadEntry(r));
            // Each entry gets the shared type back, so it can be used apart from the message.
            m.list.back().gameType = m.host.gameType;
        }
        break;
    }
    }
    // Leftover bytes are refused too: Unregister is its type byte alone, so one extra byte makes
    // it invalid.
    if (!r.Ok() || !r.AtEnd()) return std::nullopt;
    return m;
}

} // namespace engine::net
