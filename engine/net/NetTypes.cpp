/*
 * Converts call parameters to bytes and back, and gives error codes a readable text. WriteValue
 * puts a type byte from TypeOf before the payload, and ReadValue picks its decoder from that byte.
 * The two must agree on the payload of each type, since the type byte is the one hint the reader
 * gets. The functions hold no state of their own.
 */
#include "engine/net/NetTypes.h"

namespace engine::net {

// The type byte is the variant index plus one, so ValueType and the alternatives of NetValue must
// keep the same order. A float has index 2 and gives 3, which is ValueType::Float; reordering
// either list would change what goes on the wire.
ValueType TypeOf(const NetValue& v) { return ValueType(v.index() + 1); }

void WriteValue(WireWriter& w, const NetValue& v) {
    w.U8(std::uint8_t(TypeOf(v)));
    std::visit(
        [&](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            // An alternative without its own branch reaches the last else, which needs a value
            // member as ViewId has.
            if constexpr (std::is_same_v<T, bool>) w.U8(x ? 1 : 0);
            else if constexpr (std::is_same_v<T, std::int32_t>) w.U32(std::uint32_t(x));
            else if constexpr (std::is_same_v<T, float>) w.F32(x);
            else if constexpr (std::is_same_v<T, std::string>) w.String(x);
            else if constexpr (std::is_same_v<T, Bytes>) w.Blob(x);
            else if constexpr (std::is_same_v<T, Vec3>) w.V3(x);
            else if constexpr (std::is_same_v<T, Quat>) w.Q(x);
            else w.U32(x.value);
        },
        v);
}

std::optional<NetValue> ReadValue(WireReader& r) {
    NetValue v;
    switch (ValueType(r.U8())) {
    case ValueType::Bool: {
        std::uint8_t b = r.U8();
        // Only 0 and 1 are accepted, so a bool has one encoding.
        if (b > 1) r.Fail();
        v = b == 1;
        break;
    }
    case ValueType::Int: v = std::int32_t(r.U32()); break;
    case ValueType::Float: v = r.F32(); break;
    case ValueType::String: v = r.String(Limits::kStringLength); break;
    case ValueType::Bytes: v = r.Blob(Limits::kByteArrayLength); break;
    case ValueType::Vector: v = r.V3(); break;
    case ValueType::Rotation: v = r.Q(); break;
    case ValueType::View: v = ViewId{r.U32()}; break;
    default: r.Fail();
    }
    // The reads above aren't checked one by one; a failure in any of them ends here, and the
    // partly read value is dropped.
    if (!r.Ok()) return std::nullopt;
    return v;
}

const char* ToString(ConnectError e) {
    switch (e) {
    case ConnectError::None: return "none";
    case ConnectError::ConnectionFailed: return "connection failed";
    case ConnectError::AlreadyConnectedToServer: return "already connected to the server";
    case ConnectError::TooManyConnectedPlayers: return "too many connected players";
    case ConnectError::AlreadyConnectedToAnotherServer: return "already connected to another server";
    case ConnectError::NatIntroductionFailed: return "NAT introduction failed";
    case ConnectError::InternalError: return "internal error";
    }
    // Reached when a number outside the enum was cast to it.
    return "?";
}

const char* ToString(DisconnectReason r) {
    switch (r) {
    case DisconnectReason::Disconnected: return "disconnected";
    case DisconnectReason::LostConnection: return "lost connection";
    case DisconnectReason::Kicked: return "kicked";
    case DisconnectReason::ServerFull: return "server full";
    }
    return "?";
}

} // namespace engine::net
