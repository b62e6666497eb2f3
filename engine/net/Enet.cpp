/*
 * Wraps ENet and a few socket calls for the rest of the networking code. Address resolution makes
 * sure ENet is initialised, and a listening host is created from the resolved address. ServiceHost
 * then pumps that host's events into callbacks, while SendReliable queues outgoing packets. The
 * clock and the interface check stand apart and need no ENet set-up.
 */
#include "engine/net/Enet.h"

#include "engine/core/Log.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>

#include <chrono>
#include <cstdlib>
#include <mutex>

namespace engine::net {

void EnsureEnet() {
    static std::once_flag once;
    // call_once makes concurrent first callers wait until initialisation has finished. The
    // shutdown is registered only if it succeeded.
    std::call_once(once, [] {
        if (enet_initialize() == 0) std::atexit(enet_deinitialize);
    });
}

std::optional<ENetAddress> ResolveAddress(const std::string& host, std::uint16_t port) {
    EnsureEnet();
    ENetAddress a{};
    a.port = port;
    // The dotted form is tried first because it needs no name lookup; only when it fails to parse
    // is the resolver asked, which can block.
    if (host.empty() || host == "0.0.0.0") a.host = ENET_HOST_ANY;
    else if (enet_address_set_host_ip(&a, host.c_str()) != 0 && enet_address_set_host(&a, host.c_str()) != 0)
        return std::nullopt;
    return a;
}

std::string IpText(std::uint32_t ip) {
    char buf[INET_ADDRSTRLEN] = {};
    in_addr in{};
    // The value is already in network byte order, as ENet keeps it, so it must not be swapped.
    in.s_addr = ip;
    inet_ntop(AF_INET, &in, buf, sizeof buf);
    return buf;
}

std::string AddressText(const ENetAddress& a) { return IpText(a.host) + ":" + std::to_string(a.port); }

ENetHost* CreateListeningHost(const std::string& bind, std::uint16_t port, std::size_t connections,
                              std::size_t channels, std::size_t maxPacket, const std::string& who) {
    auto address = ResolveAddress(bind, port);
    // The two zeros leave incoming and outgoing bandwidth unlimited.
    ENetHost* host = address ? enet_host_create(&*address, connections, channels, 0, 0) : nullptr;
    if (!host) {
        engine::Log::Error(who + ": cannot bind " + bind + ":" + std::to_string(port));
        return nullptr;
    }
    host->maximumPacketSize = maxPacket;
    engine::Log::Info(who + ": listening on " + AddressText(host->address));
    return host;
}

void SendReliable(ENetPeer* peer, std::span<const std::uint8_t> bytes, int channel) {
    ENetPacket* p = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
    // ENet owns the packet only once the send is accepted; after a refusal it has to be released
    // here.
    if (enet_peer_send(peer, enet_uint8(channel), p) != 0) enet_packet_destroy(p);
}

void ServiceHost(ENetHost* host, int timeoutMs, int maxEvents, const EnetHandlers& handlers) {
    ENetEvent ev;
    int wait = timeoutMs;
    std::vector<std::uint8_t> data;
    for (int n = 0; n < maxEvents && enet_host_service(host, &ev, enet_uint32(wait)) > 0; ++n) {
        // Only the first call may block. With a timeout of 20 ms and five queued events, the whole
        // round still waits 20 ms at most.
        wait = 0;
        switch (ev.type) {
        case ENET_EVENT_TYPE_CONNECT:
            if (handlers.connected) handlers.connected(ev.peer);
            break;
        case ENET_EVENT_TYPE_DISCONNECT:
            if (handlers.disconnected) handlers.disconnected(ev.peer, ev.data);
            break;
        case ENET_EVENT_TYPE_RECEIVE:
            // The bytes are copied so the packet can be released before the handler runs. The
            // buffer is reused for the next packet, so a handler must copy what it wants to keep.
            data.assign(ev.packet->data, ev.packet->data + ev.packet->dataLength);
            enet_packet_destroy(ev.packet);
            if (handlers.received) handlers.received(ev.peer, data, ev.channelID);
            break;
        default: break;
        }
    }
}

double SteadySeconds() {
    using namespace std::chrono;
    // The starting point is arbitrary, so only differences between readings mean anything.
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

bool HasPublicAddress() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool found = false;
    for (ifaddrs* i = list; i && !found; i = i->ifa_next) {
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET) continue;
        std::uint32_t a = ntohl(reinterpret_cast<sockaddr_in*>(i->ifa_addr)->sin_addr.s_addr);
        bool local = (a >> 24) == 10 || (a >> 24) == 127 || (a >> 20) == 0xac1 || (a >> 16) == 0xc0a8 ||
                     (a >> 16) == 0xa9fe || (a >> 22) == (100u << 2 | 1) || a == 0;
        found = !local;
    }
    freeifaddrs(list);
    return found;
}

} // namespace engine::net
