/*
 * Receives datagrams on loopback sockets, decides the fate of each at random and holds the
 * survivors in a time-ordered queue until they are due. Clients talk to one listening socket, and
 * each client gets its own socket towards the target, which is how replies find their way back.
 * The worker thread alone owns the maps, queue and generator; other threads share just the atomic
 * counters and the stop flag with it.
 */
#include "engine/net/LossyRelay.h"

#include "engine/net/Enet.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <map>
#include <queue>
#include <random>
#include <vector>

namespace engine::net {
namespace {

sockaddr_in Loopback(std::uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

int BoundSocket() {
    int s = socket(AF_INET, SOCK_DGRAM, 0);
    // Port 0 lets the kernel pick a free port, which the constructor reads back with getsockname.
    sockaddr_in a = Loopback(0);
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    return s;
}

struct Pending {
    double at;
    std::uint64_t order;
    int socket;
    sockaddr_in to;
    std::vector<std::uint8_t> data;
    // With std::greater the earliest datagram is on top. Equal times fall back on arrival order,
    // so number 4 leaves before number 5.
    bool operator>(const Pending& o) const { return at != o.at ? at > o.at : order > o.order; }
};

} // namespace

LossyRelay::LossyRelay(std::uint16_t targetPort, LinkConditions up, LinkConditions down, std::uint32_t seed) {
    listen_ = BoundSocket();
    sockaddr_in a{};
    socklen_t len = sizeof a;
    getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    // Started last, once the listening socket and port are set. The lambda copies the settings, so
    // they outlive the constructor.
    thread_ = std::thread([=, this] { Run(targetPort, up, down, seed); });
}

LossyRelay::~LossyRelay() {
    stop_ = true;
    // Joining comes before closing so the thread never polls a closed descriptor. Datagrams still
    // queued are discarded.
    thread_.join();
    close(listen_);
}

void LossyRelay::Run(std::uint16_t targetPort, LinkConditions up, LinkConditions down, std::uint32_t seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const sockaddr_in target = Loopback(targetPort);
    std::map<std::uint64_t, int> upstream; // client address -> its socket towards the target
    std::map<int, sockaddr_in> clientOf;
    std::priority_queue<Pending, std::vector<Pending>, std::greater<>> queue;
    std::uint64_t order = 0;
    std::vector<std::uint8_t> buf(65536);

    auto schedule = [&](const LinkConditions& c, int socket, const sockaddr_in& to, std::size_t n) {
        // Draws lie in [0, 1), so a loss of 0 drops nothing and a loss of 1 drops everything.
        if (unit(rng) < c.loss) {
            ++dropped_;
            return;
        }
        int copies = unit(rng) < c.duplicate ? 2 : 1;
        for (int i = 0; i < copies; ++i) {
            double delay = c.latency + c.jitter * unit(rng);
            // With a latency of 0.1 s this adds 0.08 s, so without jitter, datagrams arriving up
            // to 80 ms later can overtake this one.
            if (unit(rng) < c.reorder) delay += c.latency * 0.5 + 0.03;
            // The bytes are copied because the next receive overwrites buf. Each copy draws its
            // own delay, so duplicates may arrive apart.
            queue.push(Pending{SteadySeconds() + delay, order++, socket, to,
                               std::vector<std::uint8_t>(buf.begin(), buf.begin() + long(n))});
        }
    };

    while (!stop_) {
        std::vector<pollfd> fds{{listen_, POLLIN, 0}};
        for (auto& [key, s] : upstream) fds.push_back({s, POLLIN, 0});
        // The 1 ms limit keeps due datagrams and the stop flag from waiting on new traffic.
        poll(fds.data(), fds.size(), 1);
        for (const pollfd& f : fds) {
            if (!(f.revents & POLLIN)) continue;
            sockaddr_in from{};
            socklen_t len = sizeof from;
            ssize_t n = recvfrom(f.fd, buf.data(), buf.size(), 0, reinterpret_cast<sockaddr*>(&from), &len);
            if (n <= 0) continue;
            if (f.fd == listen_) {
                // Address and port together identify a client. Both stay in network order, since
                // the key is only compared.
                std::uint64_t key = std::uint64_t(from.sin_addr.s_addr) << 16 | from.sin_port;
                auto it = upstream.find(key);
                if (it == upstream.end()) {
                    // A separate socket gives every client its own source port, so the target sees
                    // them as different peers.
                    int s = BoundSocket();
                    it = upstream.emplace(key, s).first;
                    clientOf[s] = from;
                }
                schedule(up, it->second, target, std::size_t(n));
            } else {
                schedule(down, listen_, clientOf[f.fd], std::size_t(n));
            }
        }
        double now = SteadySeconds();
        while (!queue.empty() && queue.top().at <= now) {
            // p refers to the queue's top element, so the pop has to come after the send.
            const Pending& p = queue.top();
            sendto(p.socket, p.data.data(), p.data.size(), 0, reinterpret_cast<const sockaddr*>(&p.to), sizeof p.to);
            ++forwarded_;
            queue.pop();
        }
    }
    for (auto& [key, s] : upstream) close(s);
}

} // namespace engine::net
