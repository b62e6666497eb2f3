#pragma once
// The messages peers of a session exchange, and their encoding. Every message starts with its
// type, the sending player (filled in by the host when it relays) and the send time in
// milliseconds of network time.
#include "engine/net/NetTypes.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine::net {

enum class MessageType : std::uint8_t {
    Welcome = 1,     // host -> new client: its player id and the players present
    PlayerJoined,    // host -> clients
    PlayerLeft,      // host -> clients
    Call,            // remote call on an identity
    Stream,          // state of an identity from its owner
    Instantiate,     // a network-created object
    Destroy,         // a network-created object goes away everywhere
    ClockPing,       // client -> host
    ClockPong,       // host -> client
};

struct PeerMessage {
    MessageType type = MessageType::Call;
    PlayerId sender = kNoPlayer;
    std::uint32_t timeMs = 0;
    ViewId view;
    // Call
    Target target = Target::All;
    PlayerId toPlayer = kNoPlayer;
    bool buffered = false;
    std::uint8_t group = 0;
    std::string name; // call name or resource path
    std::vector<NetValue> args;
    // Stream
    Bytes payload;
    // Instantiate
    Vec3 position{0.f};
    Quat rotation{1, 0, 0, 0};
    // Welcome, PlayerJoined, PlayerLeft
    PlayerId player = kNoPlayer;
    std::vector<PlayerId> players;
    // ClockPing / ClockPong
    double clientTime = 0, hostTime = 0;
};

Bytes Encode(const PeerMessage& m);
// Empty when the bytes are not one well-formed message; `why` says what was wrong.
std::optional<PeerMessage> Decode(std::span<const std::uint8_t> data, std::string* why = nullptr);

} // namespace engine::net
