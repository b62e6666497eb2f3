#pragma once
// Small helpers around the ENet library: one-time set-up for the process, addresses by name,
// and a local clock.
#include <enet/enet.h>

#include <cstdint>
#include <functional>
#include <span>
#include <vector>
#include <optional>
#include <string>

namespace engine::net {

// Initialises ENet once for the process (safe from any number of users).
void EnsureEnet();
// An address from a host name or dotted address and a port; empty when it does not resolve.
std::optional<ENetAddress> ResolveAddress(const std::string& host, std::uint16_t port);
std::string AddressText(const ENetAddress& a); // "1.2.3.4:5"
std::string IpText(std::uint32_t ip);
// A host listening on bind:port for a server; logs and gives null when the port is taken.
ENetHost* CreateListeningHost(const std::string& bind, std::uint16_t port, std::size_t connections,
                              std::size_t channels, std::size_t maxPacket, const std::string& who);
void SendReliable(ENetPeer* peer, std::span<const std::uint8_t> bytes, int channel = 0);

// One round of a host's events: waits up to `timeoutMs` for the first, handles at most
// `maxEvents`; received packets come as bytes, already released.
struct EnetHandlers {
    std::function<void(ENetPeer*)> connected;
    std::function<void(ENetPeer*, std::uint32_t data)> disconnected;
    std::function<void(ENetPeer*, std::span<const std::uint8_t>, int channel)> received;
};
void ServiceHost(ENetHost* host, int timeoutMs, int maxEvents, const EnetHandlers& handlers);

// Seconds on a steady clock.
double SteadySeconds();
// Whether any interface of this machine has a public IPv4 address.
bool HasPublicAddress();

} // namespace engine::net
