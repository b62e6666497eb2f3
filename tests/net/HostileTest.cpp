// Hostile clients: each case sends one message a well-behaved peer never sends. The host must
// refuse it, close that client with a log line saying why, and keep serving everyone else.
#include "engine/core/Log.h"
#include "engine/net/NetPeer.h"
#include "engine/net/PeerMessages.h"
#include "tests/net/NetLoop.h"
#include "tests/net/RawClient.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

using namespace engine::net;
using nettest::PumpUntil;
using nettest::RawClient;

namespace {

constexpr ViewId kController = ViewId::Scene(3);
// Each player owns a block of ids, and player n's block starts at (n + 1) * kPerPlayer. The host
// is player 0, so its first id is 65537, the number the log line below expects.
constexpr ViewId kClientCar{2 * ViewId::kPerPlayer + 1}; // player 1's first id
constexpr ViewId kHostCar{1 * ViewId::kPerPlayer + 1};   // the host's first id

// A call as player 1 would send it to the controller, well formed as long as the name and
// arguments fit a handler. The cases spoil one thing at a time.
PeerMessage CallMsg(const std::string& name, std::vector<NetValue> args) {
    PeerMessage m;
    m.type = MessageType::Call;
    m.sender = 1;
    m.view = kController;
    m.target = Target::All;
    m.name = name;
    m.args = std::move(args);
    return m;
}

// Writes the throttle and then the position, the order in which the stream handlers below read
// them. The view is a parameter so that a case can claim an identity its sender does not own.
PeerMessage StreamMsg(ViewId view, float throttle) {
    StateStream s = StateStream::ForWriting();
    engine::Vec3 p(1, 2, 3);
    s.Serialize(throttle);
    s.SerializePosition(p);
    PeerMessage m;
    m.type = MessageType::Stream;
    m.sender = 1;
    m.view = view;
    m.payload = s.Data();
    return m;
}

// Works on its own copy of an encoded stream message. The payload is the last part: a 4-byte
// throttle and three 4-byte position values, so the throttle starts 16 bytes from the end. A
// change to what StreamMsg writes must change this offset too.
Bytes WithNaN(Bytes b) {
    // The stream's first value is a raw float right after the header.
    float nan = std::numeric_limits<float>::quiet_NaN();
    std::memcpy(&b[b.size() - 16], &nan, 4);
    return b;
}

// The message is a function so that it is built only when its case runs. Streams go on channel 1
// and calls on the default channel 0.
struct HostileCase {
    const char* what;
    std::function<Bytes()> message;
    const char* logLine; // what the host writes when it closes the client
    int channel = 0;
};

TEST(Hostile, EachBadMessageClosesOnlyItsSender) {
    // The size cases go one past the limit, so they also pin down where it lies. The truncated
    // call loses the last 3 bytes of its string argument.
    const HostileCase cases[] = {
        {"writing another player's identity", [] { return Encode(StreamMsg(kHostCar, 0.5f)); },
         "net: disconnecting player 1: state stream for view 65537 owned by player 0", 1},
        {"writing the host's scene identity", [] { return Encode(StreamMsg(kController, 0.5f)); },
         "net: disconnecting player 1: state stream for view 3 owned by player 0", 1},
        {"NaN in its own stream", [] { return WithNaN(Encode(StreamMsg(kClientCar, 0.5f))); },
         "net: disconnecting player 1: malformed state stream", 1},
        {"a host-only call", [] { return Encode(CallMsg("HostSays", {std::int32_t(1)})); },
         "net: disconnecting player 1: host-only call \"HostSays\""},
        {"wrong parameter types", [] { return Encode(CallMsg("Note", {std::int32_t(1)})); },
         "net: disconnecting player 1: parameters of \"Note\" do not match"},
        {"an oversized array", [] { return Encode(CallMsg("Blob", {Bytes(Limits::kByteArrayLength + 1)})); },
         "net: disconnecting player 1: bad parameter"},
        {"too many parameters",
         [] { return Encode(CallMsg("Note", std::vector<NetValue>(Limits::kParameters + 1, NetValue(true)))); },
         "net: disconnecting player 1: too many parameters"},
        {"a NaN vector",
         [] { return Encode(CallMsg("Where", {engine::Vec3(0, std::numeric_limits<float>::quiet_NaN(), 0)})); },
         "net: disconnecting player 1: bad parameter"},
        {"a truncated call", [] { Bytes b = Encode(CallMsg("Note", {std::string("hello")})); b.resize(b.size() - 3); return b; },
         "net: disconnecting player 1: bad parameter"},
        {"an unknown message type", [] { return Bytes{0xee, 0, 0, 0, 0, 0}; },
         "net: disconnecting player 1: unknown message type"},
        {"a host's message", [] { PeerMessage m; m.type = MessageType::Welcome; m.player = 0; return Encode(m); },
         "net: disconnecting player 1: a message only the host sends"},
        {"a long string length with nothing behind it", [] { return Bytes{4, 1, 0, 0, 0, 0, 3, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 0x0f}; },
         "net: disconnecting player 1: malformed message"},
    };
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh capture and a fresh host for each case: a log line or a closed connection from
        // an earlier case cannot satisfy this one.
        engine::LogCapture log;
        NetPeer host;
        NetIdentity controller(host), hostCar(host), clientCar(host);
        controller.SetId(kController);
        hostCar.SetId(kHostCar);
        clientCar.SetId(kClientCar);
        int heard = 0;
        auto count = [&](const CallArgs&, const MessageInfo&) { ++heard; };
        controller.OnCall("Note", {ValueType::String}, count);
        controller.OnCall("Blob", {ValueType::Bytes}, count);
        controller.OnCall("Where", {ValueType::Vector}, count);
        // Registered with the right parameter type, so the case can fail only on who is calling.
        controller.OnCall("HostSays", {ValueType::Int}, count, CallFrom::Host);
        int streamsRead = 0;
        auto read = [&](StateStream& s, const MessageInfo&) {
            float t = 0;
            engine::Vec3 p;
            s.Serialize(t);
            s.SerializePosition(p);
            // Counts a stream only if both values were read without failure; the check below wants
            // none.
            if (s.IsReading() && !s.Failed()) ++streamsRead;
        };
        hostCar.SetStreamHandler(read);
        clientCar.SetStreamHandler(read);
        ASSERT_EQ(host.InitializeServer(5, 0, false, "127.0.0.1"), InitResult::Ok);

        RawClient evil; // player 1
        evil.Connect("127.0.0.1", host.Port());
        // The honest peer connects only after the host has counted this one, which makes the raw
        // client player 1. The ids and the log lines depend on that order. The raw client is not a
        // NetPeer, so the callback has to service it while the host is pumped.
        ASSERT_TRUE(PumpUntil({&host}, [&] { return host.ConnectionCount() == 1 && evil.Connected(); }, 10,
                              [&] { evil.Service(); }));
        NetPeer honest;
        ASSERT_EQ(honest.Connect("127.0.0.1", host.Port()), ConnectError::None);
        // Two clients are now connected, so a count of 1 after the bad message means that just its
        // sender was dropped.
        ASSERT_TRUE(PumpUntil({&host, &honest}, [&] { return honest.IsClient(); }, 10, [&] { evil.Service(); }));

        evil.Send(c.message(), c.channel);
        EXPECT_TRUE(PumpUntil({&host, &honest}, [&] { return evil.Closed() && host.ConnectionCount() == 1; }, 5,
                              [&] { evil.Service(); }));
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, c.logLine));
        // The message must be refused before a handler runs; a closed connection alone would not
        // show that.
        EXPECT_EQ(heard, 0);
        EXPECT_EQ(streamsRead, 0);
        EXPECT_EQ(host.ConnectionCount(), 1);
        EXPECT_TRUE(honest.IsClient());
    }
}

TEST(Hostile, AWellFormedStreamFromItsOwnerIsRead) {
    // The same set-up as above with nothing wrong: the owner's stream is read and relayed.
    NetPeer host, other;
    // The identity's id lies in player 1's block, so the raw client, the first to connect, is its
    // rightful owner.
    NetIdentity clientCarOnHost(host), clientCarOnOther(other);
    clientCarOnHost.SetId(kClientCar);
    clientCarOnOther.SetId(ViewId{3 * ViewId::kPerPlayer + 1});
    int read = 0;
    clientCarOnHost.SetStreamHandler([&](StateStream& s, const MessageInfo& i) {
        float t = 0;
        engine::Vec3 p;
        s.Serialize(t);
        s.SerializePosition(p);
        // Exact comparison works because 0.5, 1, 2 and 3 have exact float representations.
        if (!s.Failed() && t == 0.5f && p == engine::Vec3(1, 2, 3) && i.sender == 1) ++read;
    });
    ASSERT_EQ(host.InitializeServer(5, 0, false, "127.0.0.1"), InitResult::Ok);
    RawClient evil;
    evil.Connect("127.0.0.1", host.Port());
    ASSERT_TRUE(PumpUntil({&host}, [&] { return host.ConnectionCount() == 1 && evil.Connected(); }, 10,
                          [&] { evil.Service(); }));
    evil.Send(Encode(StreamMsg(kClientCar, 0.5f)), 1);
    // Proves the refusals above come from what was wrong in each message, not from the raw client
    // or the way it encodes.
    ASSERT_TRUE(PumpUntil({&host}, [&] { return read == 1; }, 10, [&] { evil.Service(); }));
    EXPECT_FALSE(evil.Closed());
}

} // namespace

namespace {

TEST(Hostile, BufferingMoreThanAPlayersShareIsRefused) {
    engine::LogCapture log;
    NetPeer host;
    NetIdentity controller(host);
    controller.SetId(kController);
    int heard = 0;
    controller.OnCall("Blob", {ValueType::Bytes}, [&](const CallArgs&, const MessageInfo&) { ++heard; });
    ASSERT_EQ(host.InitializeServer(5, 0, false, "127.0.0.1"), InitResult::Ok);
    RawClient evil;
    evil.Connect("127.0.0.1", host.Port());
    ASSERT_TRUE(PumpUntil({&host}, [&] { return host.ConnectionCount() == 1 && evil.Connected(); }, 10,
                          [&] { evil.Service(); }));
    // 3u << 20 is 3 MB, a size the host accepts for a single call; it is the sum that goes over
    // the share.
    PeerMessage m = CallMsg("Blob", {Bytes(3u << 20)});
    // Buffered calls are kept by the host, so they count against their sender's share. The target
    // is Others, yet the host's own handler hears them too, as the count below shows.
    m.buffered = true;
    m.target = Target::Others;
    Bytes bytes = Encode(m);
    for (int i = 0; i < 8; ++i) evil.Send(bytes); // 24 MB against a 16 MB share
    ASSERT_TRUE(PumpUntil({&host}, [&] { return evil.Closed(); }, 20, [&] { evil.Service(); }));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "net: disconnecting player 1: too much buffered data"));
    // Five calls take 15 MB; the sixth would make 18 MB, over the share of 16 MB, and is refused
    // before its handler runs. The remaining two are not heard either.
    EXPECT_EQ(heard, 5); // five fitted in the share
    // The five accepted calls are still buffered at this point, although their sender has been
    // closed.
    EXPECT_EQ(host.BufferedCallCount(), 5u);
}

} // namespace
