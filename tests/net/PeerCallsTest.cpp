// Two to six peers on loopback: joining, calls to each kind of target with every parameter
// type, buffered calls replayed to late joiners in order and removed by identity and by
// player, network-created objects, groups, and the network clock.
#include "engine/net/LossyRelay.h"
#include "engine/net/NetPeer.h"
#include "tests/net/NetLoop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace engine::net;
using engine::Quat;
using nettest::PumpFor;
using nettest::PumpUntil;

namespace {

// Calls are matched by view id, so each Player gives its controller this same one.
constexpr ViewId kController = ViewId::Scene(7);

// A peer with the fixed-id controller every scene has, recording what it hears.
struct Player {
    NetPeer peer;
    // Built on peer, so it must be declared after it and is destroyed before it.
    NetIdentity controller{peer};
    std::vector<std::string> heard; // "name:sender:arg0"
    std::vector<CallArgs> args;
    std::vector<MessageInfo> infos;

    // The handlers are registered before the peer hosts or connects, so calls replayed during a
    // join already find them.
    Player() {
        controller.SetId(kController);
        for (const char* name : {"Note", "Later"})
            controller.OnCall(name, {ValueType::String}, [this, name](const CallArgs& a, const MessageInfo& i) {
                // Holds this, so a Player must stay where it was built. The captured name points
                // at a string literal and outlives the loop.
                heard.push_back(std::string(name) + ":" + std::to_string(i.sender) + ":" + a.String(0));
                infos.push_back(i);
            });
        controller.OnCall("Everything",
                          {ValueType::Bool, ValueType::Int, ValueType::Float, ValueType::String, ValueType::Bytes,
                           ValueType::Vector, ValueType::Rotation, ValueType::View},
                          [this](const CallArgs& a, const MessageInfo&) { args.push_back(a); });
        // Unlike the handlers above, this one is registered with CallFrom::Host.
        controller.OnCall("HostSays", {ValueType::Int},
                          [this](const CallArgs& a, const MessageInfo& i) {
                              heard.push_back("HostSays:" + std::to_string(i.sender) + ":" + std::to_string(a.Int(0)));
                          },
                          CallFrom::Host);
    }
    int Count(const std::string& entry) const { return int(std::count(heard.begin(), heard.end(), entry)); }
};

// players[0] is the host, and clients follow in joining order, so an index here is also the player
// id as long as nobody leaves.
struct Session {
    std::vector<std::unique_ptr<Player>> players;
    // Built afresh on each call, so a player added since the last wait is serviced in the next
    // one.
    std::vector<NetPeer*> Peers() const {
        std::vector<NetPeer*> v;
        for (auto& p : players) v.push_back(&p->peer);
        return v;
    }
    Player& Host() { return *players[0]; }
    Player& operator[](std::size_t i) { return *players[i]; }

    // Must come before Join, which reads the host's port. A failed ASSERT in here leaves only this
    // function, not the test.
    void StartHost() {
        players.push_back(std::make_unique<Player>());
        ASSERT_EQ(Host().peer.InitializeServer(5, 0, false, "127.0.0.1"), InitResult::Ok);
    }
    // The hook runs after the handlers exist but before connecting, which is the only time to add
    // callbacks that must see what is replayed on joining. Waiting for each join to finish keeps
    // the ids in order.
    Player& Join(const std::function<void(Player&)>& before = {}) {
        players.push_back(std::make_unique<Player>());
        Player& p = *players.back();
        if (before) before(p);
        EXPECT_EQ(p.peer.Connect("127.0.0.1", Host().peer.Port()), ConnectError::None);
        EXPECT_TRUE(PumpUntil(Peers(), [&] { return p.peer.IsClient(); }));
        return p;
    }
    // Waits a fixed time instead of for a condition. Checks that something did not arrive need
    // this, as there is nothing to wait for.
    void Settle(double seconds = 0.3) { PumpFor(Peers(), seconds); }
};

TEST(PeerCalls, EveryTargetReachesExactlyTheRightPeers) {
    Session s;
    s.StartHost();
    for (int i = 0; i < 3; ++i) s.Join();
    EXPECT_EQ(s.Host().peer.ConnectionCount(), 3);
    EXPECT_EQ(s[3].peer.Me(), 3);
    // Join waits only for the newcomer, so client 1 may not know the later ones yet; four is the
    // host and three clients.
    ASSERT_TRUE(PumpUntil(s.Peers(), [&] { return s[1].peer.Players().size() == 4; }));

    s[1].controller.Call("Note", Target::All, {std::string("all")});
    s[1].controller.Call("Note", Target::Others, {std::string("others")});
    s[1].controller.Call("Note", Target::Host, {std::string("host")});
    s[1].controller.CallTo(2, "Note", {std::string("two")});
    s.Host().controller.Call("Note", Target::All, {std::string("fromhost")});
    s.Settle();

    // who heard what: host, client 1, client 2, client 3
    struct Case {
        std::string entry;
        int counts[4];
    } cases[] = {
        {"Note:1:all", {1, 1, 1, 1}},     {"Note:1:others", {1, 0, 1, 1}}, {"Note:1:host", {1, 0, 0, 0}},
        {"Note:1:two", {0, 0, 1, 0}},     {"Note:0:fromhost", {1, 1, 1, 1}},
    };
    // Zeros matter as much as ones: "others" from client 1 is {1, 0, 1, 1}, so a call echoed back
    // to its sender fails at peer 1.
    for (const Case& c : cases)
        for (int p = 0; p < 4; ++p) EXPECT_EQ(s[p].Count(c.entry), c.counts[p]) << c.entry << " at peer " << p;
}

TEST(PeerCalls, EveryParameterTypeArrivesIntact) {
    Session s;
    s.StartHost();
    Player& c = s.Join();
    // More than 65535 bytes, so a length held in 16 bits or a single datagram could not carry it.
    Bytes blob(70000);
    // The product wraps at 256, so index 9 gives 279 - 256 = 23. Since 31 is odd, each run of 256
    // bytes holds every value once, and lost or shifted pieces show up.
    for (std::size_t i = 0; i < blob.size(); ++i) blob[i] = std::uint8_t(i * 31);
    Quat q = glm::normalize(Quat(0.3f, -0.5f, 0.7f, 0.1f));
    c.controller.Call("Everything", Target::Others,
                      {true, std::int32_t(-123456), 2.5f, std::string("名字"), blob, engine::Vec3(1, -2, 3), q,
                       ViewId{131073}});
    ASSERT_TRUE(PumpUntil(s.Peers(), [&] { return !s.Host().args.empty(); }));
    const CallArgs& a = s.Host().args[0];
    EXPECT_TRUE(a.Bool(0));
    EXPECT_EQ(a.Int(1), -123456);
    EXPECT_EQ(a.Float(2), 2.5f);
    EXPECT_EQ(a.String(3), "名字");
    EXPECT_EQ(a.ByteArray(4), blob);
    EXPECT_EQ(a.Vector(5), engine::Vec3(1, -2, 3));
    // Compared exactly, so the rotation must cross the wire without rounding.
    EXPECT_EQ(a.Rotation(6), q);
    EXPECT_EQ(a.View(7).value, 131073u);
    // No object was created under this id, so the owner is worked out from the id's value alone.
    EXPECT_EQ(a.View(7).Owner(), 1);
}

TEST(PeerCalls, LateJoinersGetBufferedCallsInOrderUntilRemoved) {
    Session s;
    s.StartHost();
    Player& a = s.Join();
    // The final true asks for the call to be kept for late joiners; the "Note" below leaves it out
    // and is not counted.
    for (int i = 0; i < 5; ++i) a.controller.Call("Later", Target::Others, {"a" + std::to_string(i)}, true);
    // Lets a's five calls reach the host before it adds its own, otherwise the order between the
    // two senders would be open.
    s.Settle();
    s.Host().controller.Call("Later", Target::Others, {std::string("h0")}, true);
    a.controller.Call("Note", Target::Others, {std::string("not kept")});
    s.Settle();
    EXPECT_EQ(s.Host().peer.BufferedCallCount(), 6u);

    Player& late = s.Join();
    ASSERT_TRUE(PumpUntil(s.Peers(), [&] { return late.heard.size() >= 6; }));
    // The wait above ends at six entries; this extra time would let an unwanted seventh arrive
    // before the exact comparison.
    s.Settle(0.1);
    EXPECT_EQ(late.heard, (std::vector<std::string>{"Later:1:a0", "Later:1:a1", "Later:1:a2", "Later:1:a3",
                                                     "Later:1:a4", "Later:0:h0"}));

    // Given a player, this removes the five calls sent by client 1 and keeps the host's own h0.
    s.Host().peer.RemoveBufferedCalls(PlayerId(1));
    EXPECT_EQ(s.Host().peer.BufferedCallCount(), 1u);
    Player& later = s.Join();
    s.Settle();
    EXPECT_EQ(later.heard, (std::vector<std::string>{"Later:0:h0"}));

    // Given a view id instead, it removes what is left for that view, whoever sent it.
    s.Host().peer.RemoveBufferedCalls(kController);
    EXPECT_EQ(s.Host().peer.BufferedCallCount(), 0u);
}

TEST(PeerCalls, NetworkCreatedObjectsAppearEverywhereAndGoAway) {
    Session s;
    s.StartHost();
    Player& a = s.Join();
    std::map<int, std::vector<std::string>> made; // peer -> "path@view"
    std::map<int, std::vector<std::uint32_t>> gone;
    // The index is copied because it is watch's own parameter and is gone when watch returns,
    // while the callbacks run later.
    auto watch = [&](int index, Player& p) {
        p.peer.onInstantiate = [&, index](const SpawnInfo& i) {
            made[index].push_back(i.path + "@" + std::to_string(i.view.value));
        };
        p.peer.onDestroy = [&, index](ViewId v) { gone[index].push_back(v.value); };
    };
    // Set before the object is created, since the creator's own callback has to record it as well.
    watch(0, s.Host());
    watch(1, a);
    ViewId box = a.peer.Instantiate("Props/box", engine::Vec3(1, 2, 3), Quat(1, 0, 0, 0));
    EXPECT_EQ(box.Owner(), 1);
    s.Settle();
    // This player joins after the creation, so it can only learn of the object from what is
    // replayed to it.
    s.Join([&](Player& late) { watch(2, late); });
    s.Settle();
    std::string expect = "Props/box@" + std::to_string(box.value);
    // Comparing with a one-entry list also catches an object announced twice to the same peer.
    for (int p = 0; p < 3; ++p) EXPECT_EQ(made[p], std::vector<std::string>{expect}) << p;

    s.Host().peer.DestroyPlayerObjects(1);
    s.Settle();
    for (int p = 0; p < 3; ++p) EXPECT_EQ(gone[p], std::vector<std::uint32_t>{box.value}) << p;
    // The kept creation has to go with the object, or the next player to join would be given it
    // again.
    EXPECT_EQ(s.Host().peer.BufferedCallCount(), 0u);
}

TEST(PeerCalls, GroupsSwitchSendingAndReceiving) {
    Session s;
    s.StartHost();
    Player& a = s.Join();
    // Set on the client's controller only; the host's controller is left as it was.
    a.controller.group = 3;
    s.Host().peer.SetReceivingEnabled(3, false);
    a.controller.Call("Note", Target::Others, {std::string("muted")});
    a.peer.SetSendingEnabled(3, false);
    // Although All includes the caller, the call does not run locally either, which the empty
    // a.heard below confirms.
    a.controller.Call("Note", Target::All, {std::string("unsent")});
    s.Settle();
    EXPECT_TRUE(s.Host().heard.empty());
    EXPECT_TRUE(a.heard.empty());
    s.Host().peer.SetReceivingEnabled(3, true);
    a.peer.SetSendingEnabled(3, true);
    a.controller.Call("Note", Target::Others, {std::string("heard")});
    ASSERT_TRUE(PumpUntil(s.Peers(), [&] { return s.Host().Count("Note:1:heard") == 1; }));
}

TEST(PeerCalls, ClocksAgreeAndCallsCarryTheirSendTime) {
    Session s;
    s.StartHost();
    PumpFor(s.Peers(), 0.5); // the host's clock is ahead of the newcomers' own
    for (int i = 0; i < 5; ++i) s.Join();
    s.Settle(1.0);
    for (int i = 1; i <= 5; ++i)
        EXPECT_NEAR(s[i].peer.NetworkTime(), s.Host().peer.NetworkTime(), 0.020) << "client " << i;
    double sent = s[2].peer.NetworkTime();
    s[2].controller.Call("Note", Target::Others, {std::string("t")});
    ASSERT_TRUE(PumpUntil(s.Peers(), [&] { return s[5].Count("Note:2:t") == 1; }));
    // The send time was read on client 2's clock and arrives on client 5, so this covers both the
    // stamp and the agreement of the two clocks. Only one call was made, so the last entry is that
    // call.
    EXPECT_NEAR(s[5].infos.back().timestamp, sent, 0.005);
    // A call must not seem to come from the future; one millisecond is allowed for the difference
    // between clocks.
    EXPECT_LT(s[5].infos.back().timestamp, s[5].peer.NetworkTime() + 0.001);
}

TEST(PeerCalls, TheSixthClientIsTurnedAway) {
    Session s;
    s.StartHost();
    for (int i = 0; i < 5; ++i) s.Join();
    NetPeer extra;
    ConnectError seen = ConnectError::None;
    extra.onFailedToConnect = [&](ConnectError e) { seen = e; };
    // None only says that the attempt has started. The refusal comes later through
    // onFailedToConnect, so the peer must be serviced to hear it.
    ASSERT_EQ(extra.Connect("127.0.0.1", s.Host().peer.Port()), ConnectError::None);
    auto peers = s.Peers();
    // This peer is not part of the Session, so Peers() does not include it and it is added by
    // hand.
    peers.push_back(&extra);
    ASSERT_TRUE(PumpUntil(peers, [&] { return seen != ConnectError::None; }));
    EXPECT_EQ(seen, ConnectError::TooManyConnectedPlayers);
    EXPECT_EQ(s.Host().peer.ConnectionCount(), 5);
}

TEST(PeerCalls, ClientsHearWhenTheHostLeaves) {
    Session s;
    s.StartHost();
    Player& a = s.Join();
    // Starts at a value the test does not expect, so the final check passes only if the callback
    // wrote the reason.
    DisconnectReason reason = DisconnectReason::Kicked;
    bool told = false;
    a.peer.onDisconnected = [&](DisconnectReason r) {
        reason = r;
        told = true;
    };
    s.Host().peer.Disconnect();
    ASSERT_TRUE(PumpUntil(s.Peers(), [&] { return told; }));
    EXPECT_EQ(reason, DisconnectReason::Disconnected);
    EXPECT_FALSE(a.peer.IsActive());
}

} // namespace

namespace {

TEST(PeerCalls, AHostThatVanishesIsALostConnection) {
    NetPeer host, client;
    ASSERT_EQ(host.InitializeServer(5, 0, false, "127.0.0.1"), InitResult::Ok);
    // The client connects to the relay's port instead of the host's, so the path can be cut while
    // both peers keep running.
    auto relay = std::make_unique<LossyRelay>(host.Port(), LinkConditions{}, LinkConditions{});
    // Shortens the time before silence counts as a loss, well inside the 20 seconds allowed for
    // the wait below.
    client.lostConnectionSeconds = 1;
    ASSERT_EQ(client.Connect("127.0.0.1", relay->Port()), ConnectError::None);
    ASSERT_TRUE(PumpUntil({&host, &client}, [&] { return client.IsClient(); }));
    std::optional<DisconnectReason> reason;
    client.onDisconnected = [&](DisconnectReason r) { reason = r; };
    relay.reset(); // the way to the host is gone, without a goodbye
    // The host is still serviced and never disconnects, so the client has to notice the silence by
    // itself.
    ASSERT_TRUE(PumpUntil({&host, &client}, [&] { return reason.has_value(); }, 20));
    EXPECT_EQ(*reason, DisconnectReason::LostConnection);
}

} // namespace
