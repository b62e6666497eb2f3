#pragma once
// The small types every part of the networking layer shares: players, view ids, call targets,
// call parameters and the limits every decoder holds incoming data to.
#include "engine/core/Math.h"
#include "engine/net/Wire.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace engine::net {

// The host is player 0; clients get 1, 2, ... in the order they join, never reused in a session.
using PlayerId = std::int32_t;
constexpr PlayerId kHostPlayer = 0;
constexpr PlayerId kNoPlayer = -1;

// A network identity id. Ids allocated by a player carry that player in their upper bits, so
// every peer can tell the owner from the id alone; ids below 65536 are fixed ids of scene
// objects and belong to the host.
struct ViewId {
    std::uint32_t value = 0;
    static constexpr std::uint32_t kPerPlayer = 65536;
    static constexpr ViewId Scene(std::uint16_t n) { return {n}; }
    constexpr bool IsScene() const { return value < kPerPlayer; }
    PlayerId Owner() const { return IsScene() ? kHostPlayer : PlayerId(value / kPerPlayer - 1); }
    explicit operator bool() const { return value != 0; }
    friend bool operator==(ViewId, ViewId) = default;
};

enum class Target : std::uint8_t { All = 0, Others = 1, One = 2, Host = 3 };

// Parameter types of remote calls.
enum class ValueType : std::uint8_t { Bool = 1, Int, Float, String, Bytes, Vector, Rotation, View };
using NetValue = std::variant<bool, std::int32_t, float, std::string, Bytes, Vec3, Quat, ViewId>;
ValueType TypeOf(const NetValue& v);

// What decoders accept. A byte array holds a car record and a 512x512 decal texture with its
// mipmaps (about 1.4 MB); nothing else comes close.
struct Limits {
    static constexpr std::size_t kNameLength = 64;          // call names, resource paths
    static constexpr std::size_t kStringLength = 4096;
    static constexpr std::size_t kByteArrayLength = 4u << 20;
    static constexpr std::size_t kParameters = 16;
    static constexpr std::size_t kStreamBytes = 512;
    static constexpr std::size_t kPacketBytes = 6u << 20;
    static constexpr std::size_t kBufferedCalls = 4096;
    static constexpr std::size_t kBufferedBytesPerPlayer = 16u << 20; // a few cars' worth
    static constexpr int kGroups = 32;
};

void WriteValue(WireWriter& w, const NetValue& v);
std::optional<NetValue> ReadValue(WireReader& r);

// Typed access to a received call's parameters.
class CallArgs {
public:
    CallArgs() = default;
    explicit CallArgs(std::vector<NetValue> values) : values_(std::move(values)) {}
    std::size_t Count() const { return values_.size(); }
    const std::vector<NetValue>& Values() const { return values_; }
    bool Bool(std::size_t i) const { return std::get<bool>(values_.at(i)); }
    std::int32_t Int(std::size_t i) const { return std::get<std::int32_t>(values_.at(i)); }
    float Float(std::size_t i) const { return std::get<float>(values_.at(i)); }
    const std::string& String(std::size_t i) const { return std::get<std::string>(values_.at(i)); }
    const Bytes& ByteArray(std::size_t i) const { return std::get<Bytes>(values_.at(i)); }
    Vec3 Vector(std::size_t i) const { return std::get<Vec3>(values_.at(i)); }
    Quat Rotation(std::size_t i) const { return std::get<Quat>(values_.at(i)); }
    ViewId View(std::size_t i) const { return std::get<ViewId>(values_.at(i)); }

private:
    std::vector<NetValue> values_;
};

// Who sent a call or a stream, and when on the network clock.
struct MessageInfo {
    PlayerId sender = kNoPlayer;
    double timestamp = 0;
    ViewId view;
};

// Also the code a peer sends with its goodbye; ENet reports a timed-out link as 0.
enum class DisconnectReason : std::uint32_t { LostConnection = 0, Disconnected = 1, Kicked = 2, ServerFull = 3 };

enum class ConnectError {
    None,
    ConnectionFailed,
    AlreadyConnectedToServer,
    TooManyConnectedPlayers,
    AlreadyConnectedToAnotherServer,
    NatIntroductionFailed,
    InternalError,
};

enum class InitResult { Ok, AlreadyRunning, CannotBind, NoFacilitator };

const char* ToString(ConnectError e);
const char* ToString(DisconnectReason r);

} // namespace engine::net
