#pragma once
// Small helpers around the ENet library: one-time set-up for the process, addresses by name,
// and a local clock.
#include <enet/enet.h>

#include <cstdint>
#include <optional>
#include <string>

namespace engine::net {

// Initialises ENet once for the process (safe from any number of users).
void EnsureEnet();
// An address from a host name or dotted address and a port; empty when it does not resolve.
std::optional<ENetAddress> ResolveAddress(const std::string& host, std::uint16_t port);
std::string AddressText(const ENetAddress& a); // "1.2.3.4:5"
std::string IpText(std::uint32_t ip);
// Seconds on a steady clock.
double SteadySeconds();
// Whether any interface of this machine has a public IPv4 address.
bool HasPublicAddress();

} // namespace engine::net
