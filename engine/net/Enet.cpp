#include "engine/net/Enet.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>

#include <chrono>
#include <cstdlib>
#include <mutex>

namespace engine::net {

void EnsureEnet() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (enet_initialize() == 0) std::atexit(enet_deinitialize);
    });
}

std::optional<ENetAddress> ResolveAddress(const std::string& host, std::uint16_t port) {
    EnsureEnet();
    ENetAddress a{};
    a.port = port;
    if (host.empty() || host == "0.0.0.0") a.host = ENET_HOST_ANY;
    else if (enet_address_set_host_ip(&a, host.c_str()) != 0 && enet_address_set_host(&a, host.c_str()) != 0)
        return std::nullopt;
    return a;
}

std::string IpText(std::uint32_t ip) {
    char buf[INET_ADDRSTRLEN] = {};
    in_addr in{};
    in.s_addr = ip;
    inet_ntop(AF_INET, &in, buf, sizeof buf);
    return buf;
}

std::string AddressText(const ENetAddress& a) { return IpText(a.host) + ":" + std::to_string(a.port); }

double SteadySeconds() {
    using namespace std::chrono;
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
