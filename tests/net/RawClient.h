/*
 * Wraps one ENet host with a single peer slot and sends bytes as given, without encoding or
 * checking them. Connect only begins the handshake and must come before Send, which hands the peer
 * pointer straight to ENet. Service has to be called over and over: it drives the handshake,
 * updates the connected and closed flags and copies out what arrives.
 */
#pragma once
// A bare ENet connection that sends whatever bytes a test hands it: the hostile peer.
#include "engine/net/Enet.h"
#include "engine/net/Wire.h"

#include <cstdint>
#include <vector>

namespace nettest {

class RawClient {
public:
    RawClient() {
        engine::net::EnsureEnet();
        host_ = enet_host_create(nullptr, 1, 3, 0, 0);
        host_->maximumPacketSize = 64u << 20;
    }
    ~RawClient() {
        if (peer_ && connected_) enet_peer_disconnect_now(peer_, 0);
        enet_host_destroy(host_);
    }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    void Connect(const char* ip, std::uint16_t port) {
        ENetAddress a{};
        enet_address_set_host_ip(&a, ip);
        a.port = port;
        peer_ = enet_host_connect(host_, &a, 3, 0);
    }
    void Send(const engine::net::Bytes& bytes, int channel = 0) {
        ENetPacket* p = enet_packet_create(bytes.data(), bytes.size(), channel == 0 ? ENET_PACKET_FLAG_RELIABLE : 0);
        // ENet owns the packet only once the send succeeds, so a refused one has to be freed here.
        if (enet_peer_send(peer_, std::uint8_t(channel), p) != 0) enet_packet_destroy(p);
    }
    void Service() {
        ENetEvent ev;
        while (enet_host_service(host_, &ev, 0) > 0) {
            if (ev.type == ENET_EVENT_TYPE_CONNECT) connected_ = true;
            if (ev.type == ENET_EVENT_TYPE_DISCONNECT) {
                connected_ = false;
                // Stays set after the connection ends or an attempt times out, which lets a test
                // tell either from never having connected.
                closed_ = true;
            }
            if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
                received_.emplace_back(ev.packet->data, ev.packet->data + ev.packet->dataLength);
                enet_packet_destroy(ev.packet);
            }
        }
        enet_host_flush(host_);
    }
    bool Connected() const { return connected_; }
    bool Closed() const { return closed_; }
    const std::vector<engine::net::Bytes>& Received() const { return received_; }

private:
    ENetHost* host_;
    ENetPeer* peer_ = nullptr;
    bool connected_ = false, closed_ = false;
    std::vector<engine::net::Bytes> received_;
};

} // namespace nettest
