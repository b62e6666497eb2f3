// Hosting, listing and joining through the master server and the NAT facilitator, and the
// master server's rules: one game per connection, alive while it is, bounded and rate-limited.
#include "engine/core/Log.h"
#include "engine/net/Enet.h"
#include "engine/net/MasterServerClient.h"
#include "engine/net/NetPeer.h"
#include "tests/net/NetLoop.h"
#include "tests/net/RawClient.h"
#include "tests/net/ServerFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace engine::net;
using nettest::LocalServers;
using nettest::PumpFor;
using nettest::PumpUntil;

namespace {

// World::List and the raw viewer ask for this type alone, so a game registered under another type
// stays out of their results.
const std::string kType = "Roadmere 1.3.4";

// A peer with its master server link, both serviced together.
struct Node {
    // Declared before master and so destroyed after it, because master is handed this peer when it
    // registers a host.
    NetPeer peer;
    MasterServerClient master;
    std::vector<MasterEvent> events;
    std::vector<ConnectError> masterErrors;

    // The callbacks capture this, so a Node must never move once built; World holds each one
    // through a unique_ptr for that reason. Both servers must already be running, since their
    // ports are read here.
    explicit Node(LocalServers& s) {
        master.SetAddress("127.0.0.1", s.master.Port());
        peer.SetFacilitator("127.0.0.1", s.nat.Port());
        master.onEvent = [this](MasterEvent e) { events.push_back(e); };
        master.onFailedToConnect = [this](ConnectError e) { masterErrors.push_back(e); };
    }
    // Looks through all events since the last clear, so an old event counts as well as a new one.
    bool Saw(MasterEvent e) const { return std::count(events.begin(), events.end(), e) > 0; }
};

// The servers come first so that they are built before the nodes that read their ports, and
// outlive them.
struct World {
    LocalServers servers;
    std::vector<std::unique_ptr<Node>> nodes;
    // The returned reference stays good when the vector grows, because only the pointers are
    // moved.
    Node& Add() { return *nodes.emplace_back(std::make_unique<Node>(servers)); }
    // One round services the peers, then the two servers, then the master links, and only then
    // tests done. The peer list is gathered once per call, so a node added from inside done would
    // not have its peer serviced until the next call.
    bool Until(const std::function<bool()>& done, double seconds = 10) {
        std::vector<NetPeer*> peers;
        for (auto& n : nodes) peers.push_back(&n->peer);
        return PumpUntil(peers, done, seconds, [&] {
            servers.Poll();
            for (auto& n : nodes) n->master.Service();
        });
    }
    // Port 0 is passed and the real port is read back later through Port(). Returning only after
    // the registration is confirmed makes the order of Host calls the order of the games in the
    // list.
    Node& Host(const std::string& name, int connections, bool nat) {
        Node& h = Add();
        EXPECT_EQ(h.peer.InitializeServer(connections, 0, nat, "127.0.0.1"), InitResult::Ok);
        h.master.RegisterHost(h.peer, kType, name);
        // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and this
        // function has to return a reference.
        EXPECT_TRUE(Until([&] { return h.Saw(MasterEvent::RegistrationSucceeded); }));
        return h;
    }
    std::vector<HostData> List(Node& n) {
        n.master.ClearHostList();
        // Without this, a HostListReceived left from an earlier call would end the wait at once.
        // It also wipes registration events, so check those before listing with the same node.
        n.events.clear();
        n.master.RequestHostList(kType);
        EXPECT_TRUE(Until([&] { return n.Saw(MasterEvent::HostListReceived); }));
        return n.master.PollHostList();
    }
};

TEST(MasterServer, HostsAreListedAndJoinedByNameAtRandomAndThroughTheFacilitator) {
    World w;
    Node& alpha = w.Host("alpha", 5, false);
    Node& full = w.Host("full", 1, false);
    Node& hidden = w.Host("behind nat", 5, true);
    Node& other = w.Add();
    other.peer.InitializeServer(5, 0, false, "127.0.0.1");
    other.master.RegisterHost(other.peer, "Another game", "alpha"); // same name, other type: fine
    ASSERT_TRUE(w.Until([&] { return other.Saw(MasterEvent::RegistrationSucceeded); }));

    Node& filler = w.Add();
    ASSERT_EQ(filler.peer.Connect("127.0.0.1", full.peer.Port()), ConnectError::None);
    // The host allows one connection, so this client fills it: the game then counts two players,
    // the host and filler, against a limit of two.
    ASSERT_TRUE(w.Until([&] { return filler.peer.IsClient(); }));

    Node& joiner = w.Add();
    // the player count follows the host's connections
    ASSERT_TRUE(w.Until([&] {
        // List pumps the world itself from inside this condition, so each outer round works on a
        // fresh answer. The size is tested before l[1] is touched, and is 3 because the fourth
        // game has another type.
        auto l = w.List(joiner);
        return l.size() == 3 && l[1].connectedPlayers == 2;
    }));
    std::vector<HostData> list = w.List(joiner);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].gameName, "alpha");
    EXPECT_EQ(list[0].guid, alpha.peer.Guid());
    EXPECT_EQ(list[0].ip, "127.0.0.1");
    EXPECT_EQ(list[0].port, alpha.peer.Port());
    // The limit counts the host too: 5 connections give 6 players, and 1 connection gives 2 on the
    // next line.
    EXPECT_EQ(list[0].playerLimit, 6);
    EXPECT_EQ(list[1].playerLimit, 2);
    EXPECT_TRUE(list[2].useNat);

    // by name
    auto byName = std::find_if(list.begin(), list.end(), [](const HostData& h) { return h.gameName == "alpha"; });
    ASSERT_EQ(joiner.peer.Connect(*byName), ConnectError::None);
    ASSERT_TRUE(w.Until([&] { return joiner.peer.IsClient(); }));
    EXPECT_EQ(alpha.peer.ConnectionCount(), 1);
    // The same peer joins another game below, so it has to leave this one first.
    joiner.peer.Disconnect();

    // at random: only games with a free place
    std::vector<HostData> open;
    // "full" has 2 players of 2 and drops out. The copy keeps the list's order, so open[1] is the
    // game behind NAT.
    std::copy_if(list.begin(), list.end(), std::back_inserter(open),
                 [](const HostData& h) { return h.connectedPlayers < h.playerLimit; });
    ASSERT_EQ(open.size(), 2u);
    EXPECT_TRUE(std::none_of(open.begin(), open.end(), [](const HostData& h) { return h.gameName == "full"; }));

    // through the facilitator
    ASSERT_EQ(joiner.peer.Connect(open[1]), ConnectError::None);
    ASSERT_TRUE(w.Until([&] { return joiner.peer.IsClient(); }));
    EXPECT_EQ(hidden.peer.ConnectionCount(), 1);
}

TEST(MasterServer, RegistrationsBelongToTheirConnection) {
    World w;
    Node& a = w.Host("first", 5, false);
    Node& b = w.Add();
    b.peer.InitializeServer(5, 0, false, "127.0.0.1");
    b.master.RegisterHost(b.peer, kType, "first");
    // Name and type both match a's game, which is what makes this a clash; in the test above the
    // same name under another type was accepted.
    ASSERT_TRUE(w.Until([&] { return b.Saw(MasterEvent::RegistrationFailedGameName); }));

    Node& notHosting = w.Add();
    notHosting.master.RegisterHost(notHosting.peer, kType, "nobody");
    // Nothing is pumped between the call and this check, so the event has to be raised inside
    // RegisterHost itself.
    EXPECT_TRUE(notHosting.Saw(MasterEvent::RegistrationFailedNoServer));

    b.master.UnregisterHost(); // b has nothing registered: a's game stays
    b.master.RegisterHost(b.peer, kType, "second");
    ASSERT_TRUE(w.Until([&] { return b.Saw(MasterEvent::RegistrationSucceeded); }));
    Node& viewer = w.Add();
    EXPECT_EQ(w.List(viewer).size(), 2u);

    a.master.UnregisterHost();
    // The removal and the list request travel on different connections, so an early answer may
    // still show both games; asking again until one is left allows for that.
    ASSERT_TRUE(w.Until([&] { return w.List(viewer).size() == 1; }));
    // A host that goes away takes its game with it.
    b.master.Disconnect();
    ASSERT_TRUE(w.Until([&] { return w.List(viewer).empty(); }));
}

} // namespace

namespace {

// The index keeps guid and port distinct: i = 0 gives guid 1 and port 30000, i = 249 gives 250 and
// 30249. The port is cut to 16 bits, so i must stay at or below 35535.
Bytes RegisterBytes(const std::string& name, int i = 0) {
    MasterMessage m;
    m.type = MasterMessageType::Register;
    m.host.gameType = kType;
    m.host.gameName = name;
    m.host.guid = std::uint64_t(i) + 1;
    m.host.port = std::uint16_t(30000 + i);
    m.host.connectedPlayers = 1;
    m.host.playerLimit = 6;
    return Encode(m);
}

// Raw connections that send encoded bytes directly, without a MasterServerClient. It only refers
// to the servers, which must outlive it.
struct Crowd {
    LocalServers& servers;
    std::vector<std::unique_ptr<nettest::RawClient>> clients;
    void Add(int n) {
        for (int i = 0; i < n; ++i) {
            clients.push_back(std::make_unique<nettest::RawClient>());
            clients.back()->Connect("127.0.0.1", servers.master.Port());
        }
    }
    // Services this crowd's clients only; those of another Crowd on the same servers stand still
    // meanwhile.
    bool Until(const std::function<bool()>& done) {
        return PumpUntil({}, done, 10, [&] {
            servers.Poll();
            for (auto& c : clients) c->Service();
        });
    }
    int Connected() const {
        return int(std::count_if(clients.begin(), clients.end(), [](auto& c) { return c->Connected(); }));
    }
};

TEST(MasterServerFlood, AFloodingConnectionIsClosedAndLeavesNothingBehind) {
    engine::LogCapture log;
    LocalServers servers(64, 50);
    Crowd crowd{servers};
    crowd.Add(1);
    ASSERT_TRUE(crowd.Until([&] { return crowd.Connected() == 1; }));
    // All 500 are handed over with no pumping in between, so the server meets them as a burst.
    for (int i = 0; i < 500; ++i) crowd.clients[0]->Send(RegisterBytes("flood " + std::to_string(i)));
    ASSERT_TRUE(crowd.Until([&] { return crowd.clients[0]->Closed(); }));
    // Some registrations may have been accepted before the cut, and closing must remove that game
    // as well.
    EXPECT_EQ(servers.master.GameCount(), 0u);
    // The client's port differs from run to run, so only the text around it is compared.
    bool closedForFlood = std::any_of(log.Lines().begin(), log.Lines().end(), [](const engine::LogLine& l) {
        return l.text.starts_with("master server: closing 127.0.0.1:") && l.text.ends_with(": too many messages");
    });
    EXPECT_TRUE(closedForFlood);

    // Re-registering on one connection replaces its game rather than adding one.
    Crowd patient{servers};
    patient.Add(1);
    ASSERT_TRUE(patient.Until([&] { return patient.Connected() == 1; }));
    for (int i = 0; i < 20; ++i) patient.clients[0]->Send(RegisterBytes("name " + std::to_string(i)));
    // One reply per registration, so twenty replies mean the last one has been handled before the
    // games are counted.
    ASSERT_TRUE(patient.Until([&] { return patient.clients[0]->Received().size() == 20; }));
    EXPECT_EQ(servers.master.GameCount(), 1u);
}

TEST(MasterServerFlood, GarbageClosesTheConnection) {
    const Bytes cases[] = {
        {0x99},                                      // unknown type
        {1, 0xff, 0xff, 0xff, 0xff, 0x0f},           // a type name longer than the message
        {2, 200, 6},                                 // an update with an impossible player count
        {5, 1},                                      // a message only the server sends
    };
    for (const Bytes& bad : cases) {
        // A new server for each case, so no message is judged after an earlier one has had its
        // effect.
        LocalServers servers;
        Crowd crowd{servers};
        crowd.Add(1);
        ASSERT_TRUE(crowd.Until([&] { return crowd.Connected() == 1; }));
        crowd.clients[0]->Send(bad);
        EXPECT_TRUE(crowd.Until([&] { return crowd.clients[0]->Closed(); })) << int(bad[0]);
    }
}

TEST(MasterServerFlood, ManyHostsAreBoundedByConnectionsAndListsBySize) {
    LocalServers servers(230, 50);
    Crowd crowd{servers};
    crowd.Add(250);
    ASSERT_TRUE(crowd.Until([&] { return crowd.Connected() == 230; }));
    // The index is the client's place among all 250, so names, guids and ports stay unique even
    // where refused clients leave gaps.
    for (std::size_t i = 0; i < crowd.clients.size(); ++i)
        if (crowd.clients[i]->Connected()) crowd.clients[i]->Send(RegisterBytes("game " + std::to_string(i), int(i)));
    ASSERT_TRUE(crowd.Until([&] { return servers.master.GameCount() == 230; }));

    // The twenty turned away give up, and one host leaves so the viewer finds a place.
    std::erase_if(crowd.clients, [](auto& c) { return !c->Connected(); });
    // The last remaining client goes, not the first, so "game 0" is still there to head the list.
    // That leaves 229 hosts.
    crowd.clients.pop_back();
    Crowd viewer{servers};
    viewer.Add(1);
    ASSERT_TRUE(viewer.Until([&] { return viewer.Connected() == 1; }));
    MasterMessage ask;
    ask.type = MasterMessageType::RequestList;
    ask.host.gameType = kType;
    viewer.clients[0]->Send(Encode(ask));
    ASSERT_TRUE(viewer.Until([&] { return !viewer.clients[0]->Received().empty(); }));
    auto list = DecodeMaster(viewer.clients[0]->Received().back());
    ASSERT_TRUE(list);
    // This shows a cut only while the limit is below the number of games still registered.
    EXPECT_EQ(list->list.size(), MasterLimits::kListEntries);
    EXPECT_EQ(list->list.front().gameName, "game 0"); // oldest first
}

} // namespace
