/*
 * Translates peer messages between PeerMessage and bytes. Each message starts with type, sender
 * and time, followed by fields that depend on the type. Encode and Decode must handle those fields
 * in the same order, so a change to one needs the same change in the other. Decode checks form and
 * bounds, not whether the sender was allowed to send the message.
 */
#include "engine/net/PeerMessages.h"

namespace engine::net {
namespace {
constexpr std::size_t kMaxPlayersListed = 256;

// Shifted by one so that kNoPlayer, -1, travels as 0 and the host as 1.
void WritePlayer(WireWriter& w, PlayerId p) { w.VarU32(std::uint32_t(p + 1)); }
PlayerId ReadPlayer(WireReader& r) {
    std::uint32_t v = r.VarU32();
    // The largest id accepted is 65534, which is also the largest owner a ViewId can express:
    // 4294967295 / 65536 - 1.
    if (v > 65535) r.Fail();
    return PlayerId(v) - 1;
}
} // namespace

Bytes Encode(const PeerMessage& m) {
    WireWriter w;
    w.U8(std::uint8_t(m.type));
    WritePlayer(w, m.sender);
    w.U32(m.timeMs);
    switch (m.type) {
    case MessageType::Welcome:
        WritePlayer(w, m.player);
        w.VarU32(std::uint32_t(m.players.size()));
        for (PlayerId p : m.players) WritePlayer(w, p);
        break;
    case MessageType::PlayerJoined:
    case MessageType::PlayerLeft: WritePlayer(w, m.player); break;
    case MessageType::Call:
        w.VarU32(m.view.value);
        w.U8(std::uint8_t(m.target));
        // Present for this target alone; Decode tests the target the same way to know whether to
        // read it.
        if (m.target == Target::One) WritePlayer(w, m.toPlayer);
        w.U8(m.buffered ? 1 : 0);
        w.U8(m.group);
        w.String(m.name);
        w.U8(std::uint8_t(m.args.size()));
        for (const NetValue& v : m.args) WriteValue(w, v);
        break;
    case MessageType::Stream:
        w.VarU32(m.view.value);
        // Written without a length: the payload runs to the end of the message, so nothing may
        // follow it.
        w.Raw(m.payload);
        break;
    case MessageType::Instantiate:
        w.VarU32(m.view.value);
        w.U8(m.group);
        w.String(m.name);
        w.V3(m.position);
        w.Q(m.rotation);
        break;
    case MessageType::Destroy: w.VarU32(m.view.value); break;
    case MessageType::ClockPing: w.F64(m.clientTime); break;
    case MessageType::ClockPong:
        w.F64(m.clientTime);
        w.F64(m.hostTime);
        break;
    }
    return std::move(w.Buffer());
}

// Returns nothing when the message is refused, with the reason in why unless that is null.
std::optional<PeerMessage> Decode(std::span<const std::uint8_t> data, std::string* why) {
    auto fail = [&](const char* text) -> std::optional<PeerMessage> {
        if (why) *why = text;
        return std::nullopt;
    };
    if (data.size() > Limits::kPacketBytes) return fail("message too large");
    WireReader r(data);
    PeerMessage m;
    std::uint8_t type = r.U8();
    // Checked before the cast, and relies on Welcome and ClockPong being the lowest and highest
    // types.
    if (type < std::uint8_t(MessageType::Welcome) || type > std::uint8_t(MessageType::ClockPong))
        return fail("unknown message type");
    m.type = MessageType(type);
    m.sender = ReadPlayer(r);
    m.timeMs = r.U32();
    switch (m.type) {
    case MessageType::Welcome: {
        m.player = ReadPlayer(r);
        std::uint32_t n = r.VarU32();
        if (n > kMaxPlayersListed) return fail("too many players listed");
        // Stops at the first failed read, so a short message that claims 256 players doesn't fill
        // the list with made-up entries.
        for (std::uint32_t i = 0; i < n && r.Ok(); ++i) m.players.push_back(ReadPlayer(r));
        break;
    }
    case MessageType::PlayerJoined:
    case MessageType::PlayerLeft: m.player = ReadPlayer(r); break;
    case MessageType::Call: {
        m.view = ViewId{r.VarU32()};
        std::uint8_t target = r.U8();
        if (target > std::uint8_t(Target::Host)) return fail("bad call target");
        m.target = Target(target);
        if (m.target == Target::One) m.toPlayer = ReadPlayer(r);
        std::uint8_t buffered = r.U8();
        if (buffered > 1) return fail("bad buffered flag");
        m.buffered = buffered == 1;
        m.group = r.U8();
        // Groups run from 0 to 31; NetPeer's per-group arrays have exactly kGroups entries.
        if (m.group >= Limits::kGroups) return fail("bad group");
        m.name = r.String(Limits::kNameLength);
        // Tests the reader first so that a name that couldn't be read is reported as a malformed
        // message, not as an empty name.
        if (r.Ok() && m.name.empty()) return fail("empty call name");
        std::uint8_t n = r.U8();
        if (n > Limits::kParameters) return fail("too many parameters");
        for (std::uint8_t i = 0; i < n && r.Ok(); ++i) {
            auto v = ReadValue(r);
            if (!v) return fail("bad parameter");
            m.args.push_back(std::move(*v));
        }
        break;
    }
    case MessageType::Stream: {
        m.view = ViewId{r.VarU32()};
        if (!r.Ok()) break; // the reader is replaced below, and its failure with it
        if (r.Remaining() > Limits::kStreamBytes) return fail("stream too large");
        auto rest = r.Rest();
        m.payload.assign(rest.begin(), rest.end());
        // The payload has been copied out, so an empty reader takes over and the end-of-message
        // check below passes.
        r = WireReader(rest.data() + rest.size(), 0);
        break;
    }
    case MessageType::Instantiate:
        m.view = ViewId{r.VarU32()};
        m.group = r.U8();
        if (m.group >= Limits::kGroups) return fail("bad group");
        m.name = r.String(Limits::kNameLength);
        m.position = r.V3();
        m.rotation = r.Q();
        break;
    case MessageType::Destroy: m.view = ViewId{r.VarU32()}; break;
    case MessageType::ClockPing: m.clientTime = r.F64(); break;
    case MessageType::ClockPong:
        m.clientTime = r.F64();
        m.hostTime = r.F64();
        break;
    }
    if (!r.Ok()) return fail("malformed message");
    // Leftover bytes mean the sender's layout differs from this one, so the whole message is
    // refused even though its fields were readable.
    if (!r.AtEnd()) return fail("trailing bytes");
    return m;
}

} // namespace engine::net
