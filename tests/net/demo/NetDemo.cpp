// Two game processes meeting online: run one with "--role host" and one with "--role join" and
// the same "--name". The host starts the local game server when none answers, registers the
// game; the joiner finds it by name and connects. Each announces itself with a buffered call
// and streams a moving car; each prints what it hears. Exits 0 when it heard the other's call
// and at least ten stream updates.
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/net/Enet.h"
#include "engine/net/MasterServerClient.h"
#include "engine/net/NetPeer.h"
#include "game/online/GameServerHost.h"
#include "game/online/LocalServer.h"
#include "game/online/OnlineConstants.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <thread>

using namespace engine::net;
using engine::Log;

namespace {

// Both processes give their controller this same fixed id, which is how a call made on one reaches
// its counterpart on the other.
constexpr ViewId kController = ViewId::Scene(1);

struct Options {
    std::string role, name = "demo", data;
    double seconds = 6;
    online::LocalServer::Ports ports = online::LocalServer::DefaultPorts();
    std::uint16_t gamePort = online::kHostingPort;
};

// Reads the arguments as pairs of key and value. An unknown key, or a role other than host or
// join, returns false, and main then prints the usage and exits with 2.
bool Parse(int argc, char** argv, Options& o) {
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string k = argv[i], v = argv[i + 1];
        if (k == "--role") o.role = v;
        else if (k == "--name") o.name = v;
        else if (k == "--data") o.data = v;
        else if (k == "--seconds") o.seconds = std::atof(v.c_str());
        else if (k == "--master-port") o.ports.master = std::uint16_t(std::atoi(v.c_str()));
        else if (k == "--nat-port") o.ports.nat = std::uint16_t(std::atoi(v.c_str()));
        else if (k == "--web-port") o.ports.web = std::uint16_t(std::atoi(v.c_str()));
        else if (k == "--game-port") o.gamePort = std::uint16_t(std::atoi(v.c_str()));
        else return false;
    }
    return o.role == "host" || o.role == "join";
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    if (!Parse(argc, argv, o)) {
        std::fputs("usage: roadmere-netdemo --role host|join [--name N] [--seconds S] [--data DIR]\n"
                   "       [--master-port P] [--nat-port P] [--web-port P] [--game-port P]\n", stderr);
        return 2;
    }
    if (!o.data.empty()) engine::Files::SetPersistentDataPath(o.data);
    const std::string who = "demo " + o.role + ": ";
    std::string server = online::GameServerHost();
    online::LocalServer local;
    if (local.EnsureRunning(server, o.ports) == online::LocalServer::Outcome::Failed) return 1;

    // Declared before the identities that refer to it, so it is destroyed after them.
    NetPeer peer;
    MasterServerClient master;
    master.SetAddress(server, o.ports.master);
    peer.SetFacilitator(server, o.ports.nat);
    NetIdentity controller(peer);
    controller.SetId(kController);

    bool heard = false;
    int updates = 0;
    // Owns the identities made in the Hello handler, keyed by view id; without an owner each would
    // be gone when the handler returns.
    std::map<std::uint32_t, std::unique_ptr<NetIdentity>> cars; // other players' cars
    // The arguments are the sender's car id and a description. The handler makes a local identity
    // with that id, so the stream updates sent for the car have somewhere to arrive.
    controller.OnCall("Hello", {ValueType::View, ValueType::String}, [&](const CallArgs& a, const MessageInfo& i) {
        heard = true;
        Log::Info(who + "heard Hello from player " + std::to_string(i.sender) + " (\"" + a.String(1) +
                  "\"), its car is view " + std::to_string(a.View(0).value));
        auto car = std::make_unique<NetIdentity>(peer);
        car->SetId(a.View(0));
        car->SetStreamHandler([&](StateStream& s, const MessageInfo& info) {
            engine::Vec3 p;
            s.SerializePosition(p);
            if (s.Failed()) return;
            // Logs updates 1, 16, 31 and so on, to keep the output short.
            if (++updates % 15 == 1)
                Log::Info(who + "car of player " + std::to_string(info.sender) + " at (" + std::to_string(p.x) + ", " +
                          std::to_string(p.z) + "), sent at " + std::to_string(info.timestamp));
        });
        cars[a.View(0).value] = std::move(car);
    });
    NetIdentity myCar(peer);
    // This handler runs on the sending side, where SerializePosition writes p. The car circles the
    // origin at radius 10 as a function of the timestamp alone: at time 0 it is at (10, 0, 0).
    myCar.SetStreamHandler([&](StateStream& s, const MessageInfo& info) {
        engine::Vec3 p(10 * std::cos(info.timestamp), 0, 10 * std::sin(info.timestamp));
        s.SerializePosition(p);
    });
    // The id has to be set before the call, because the call carries it. The call is buffered, so
    // a player who joins after the host announced itself still hears it.
    auto announce = [&] {
        myCar.SetId(peer.AllocateViewId());
        controller.Call("Hello", Target::Others, {myCar.Id(), o.role + " of " + o.name}, true);
    };
    peer.onConnectedToServer = announce;
    peer.onFailedToConnect = [&](ConnectError e) { Log::Warning(who + "cannot connect: " + ToString(e)); };

    if (o.role == "host") {
        // NAT help is asked for only when this machine has no public address.
        if (peer.InitializeServer(online::kMaxConnections, o.gamePort, !HasPublicAddress()) != InitResult::Ok) return 1;
        master.RegisterHost(peer, online::kGameType, o.name);
        // The host joins no server and so cannot wait for onConnectedToServer as the joiner does;
        // it announces itself once it is up.
        announce();
    }
    double start = SteadySeconds(), nextList = 0;
    while (SteadySeconds() - start < o.seconds) {
        // The joiner tries at most every half second, and only while it is neither connected nor
        // connecting. With nextList at 0 the first pass goes through at once.
        if (o.role == "join" && !peer.IsActive() && !peer.IsConnecting() && SteadySeconds() > nextList) {
            nextList = SteadySeconds() + 0.5;
            // Looks through what earlier requests brought in. The first pass normally finds
            // nothing and only sends a request below; a later pass sees the reply.
            for (const HostData& h : master.PollHostList())
                if (h.gameName == o.name && peer.Connect(h) == ConnectError::None) {
                    Log::Info(who + "joining \"" + h.gameName + "\" at " + h.ip + ":" + std::to_string(h.port) +
                              (h.useNat ? " through the facilitator" : ""));
                    // One attempt at a time: the first game of that name whose connection could be
                    // started ends the search.
                    break;
                }
            if (!peer.IsConnecting()) master.RequestHostList(online::kGameType);
        }
        master.Service();
        peer.Service();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    master.UnregisterHost();
    peer.Disconnect();
    // Both parts are needed: the Hello shows that calls get through, the ten updates that the
    // stream does.
    bool ok = heard && updates >= 10;
    Log::Info(who + (ok ? "done: met the other player" : "done: did not meet the other player") + " (" +
              std::to_string(updates) + " stream updates)");
    return ok ? 0 : 1;
}
