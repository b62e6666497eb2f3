// State streams: quantisation round trips, and a car's stream through a spoiled link (20% loss,
// 150 ms latency each way, jitter, duplicates, reordering) drawn smoothly on the other side,
// with the network clock still agreeing.
#include "engine/net/LossyRelay.h"
#include "engine/net/NetPeer.h"
#include "engine/net/StateInterpolator.h"
#include "tests/net/NetLoop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cmath>
#include <thread>

using namespace engine::net;
using engine::Quat;
using engine::Vec3;
using nettest::PumpUntil;

namespace {

TEST(StateStream, ValuesComeBackWithinTheirQuantisation) {
    const Quat rotations[] = {Quat(1, 0, 0, 0), glm::normalize(Quat(0.1f, 0.9f, -0.3f, 0.2f)),
                              glm::normalize(Quat(-0.7f, 0.7f, 0.01f, 0)), glm::normalize(Quat(0, 0, 0, -1)),
                              engine::QuatFromEuler(Vec3(10, 250, -5))};
    for (const Quat& q0 : rotations) {
        bool b1 = true, b2 = false, b3 = true;
        std::int32_t gear = -1;
        float unit = -0.37f, raw = 1234.5f;
        Vec3 pos(-4123.4567f, 12.0004f, 0.5f), vel(33.337f, -0.004f, 2.f);
        Quat q = q0;
        StateStream w = StateStream::ForWriting();
        w.Serialize(b1);
        w.Serialize(gear);
        w.Serialize(b2);
        w.Serialize(b3);
        w.SerializeUnit(unit);
        w.Serialize(raw);
        w.SerializePosition(pos);
        w.SerializeRotation(q);
        w.SerializeVector(vel, 0.01f);
        EXPECT_EQ(w.Data().size(), 1u + 1 + 1 + 4 + 12 + 6 + 6); // three bools in one byte

        bool r1 = false, r2 = true, r3 = false;
        std::int32_t rgear = 0;
        float runit = 0, rraw = 0;
        Vec3 rpos, rvel;
        Quat rq;
        StateStream r = StateStream::ForReading(w.Data());
        r.Serialize(r1);
        r.Serialize(rgear);
        r.Serialize(r2);
        r.Serialize(r3);
        r.SerializeUnit(runit);
        r.Serialize(rraw);
        r.SerializePosition(rpos);
        r.SerializeRotation(rq);
        r.SerializeVector(rvel, 0.01f);
        ASSERT_FALSE(r.Failed());
        EXPECT_TRUE(r1 && !r2 && r3);
        EXPECT_EQ(rgear, -1);
        EXPECT_NEAR(runit, unit, 0.5f / 127.f);
        EXPECT_EQ(rraw, raw);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(rpos[i], pos[i], 0.0006f);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(rvel[i], vel[i], 0.0051f);
        EXPECT_GT(std::fabs(glm::dot(rq, glm::normalize(q0))), 0.99999f) << "rotation " << q0.w;
    }
}

TEST(StateStream, ShortOrBadInputFailsAndGivesZeros) {
    Vec3 p(5, 5, 5);
    StateStream s = StateStream::ForReading(std::vector<std::uint8_t>{1, 2, 3});
    s.SerializePosition(p);
    EXPECT_TRUE(s.Failed());
    EXPECT_EQ(p, Vec3(0.f));

    std::vector<std::uint8_t> never{0x80}; // -128 is never written for an input
    float unit = 1;
    StateStream u = StateStream::ForReading(never);
    u.SerializeUnit(unit);
    EXPECT_TRUE(u.Failed());
    EXPECT_EQ(unit, 0.f);
}

// The car drives a circle: where it is at any network time.
Vec3 Truth(double t) { return Vec3(20 * std::cos(0.5 * t), 0.5f, 20 * std::sin(0.5 * t)); }
Vec3 TruthVelocity(double t) { return Vec3(-10 * std::sin(0.5 * t), 0, 10 * std::cos(0.5 * t)); }

TEST(StateStream, ACarStaysSmoothThroughLossAndLatency) {
    NetPeer host, client;
    ASSERT_EQ(host.InitializeServer(5, 0, false, "127.0.0.1"), InitResult::Ok);
    LinkConditions bad{0.20, 0.150, 0.010, 0.05, 0.05};
    LossyRelay relay(host.Port(), bad, bad, 7);
    client.lostConnectionSeconds = 10;
    ASSERT_EQ(client.Connect("127.0.0.1", relay.Port()), ConnectError::None);
    ASSERT_TRUE(PumpUntil({&host, &client}, [&] { return client.IsClient(); }, 20));

    constexpr ViewId kCar{ViewId::kPerPlayer + 1}; // the host's first id
    NetIdentity mine(host), copy(client);
    mine.SetId(host.AllocateViewId());
    ASSERT_EQ(mine.Id(), kCar);
    copy.SetId(kCar);
    mine.SetStreamHandler([&](StateStream& s, const MessageInfo& info) {
        Vec3 p = Truth(info.timestamp), v = TruthVelocity(info.timestamp);
        Quat q = engine::QuatFromEuler(Vec3(0, float(info.timestamp) * 10.f, 0));
        s.SerializePosition(p);
        s.SerializeRotation(q);
        s.SerializeVector(v, 0.01f);
    });
    StateInterpolator smooth;
    smooth.delay = 0.2;
    int received = 0;
    double worstAge = 0;
    copy.SetStreamHandler([&](StateStream& s, const MessageInfo& info) {
        StateSnapshot snap;
        snap.time = info.timestamp;
        s.SerializePosition(snap.position);
        s.SerializeRotation(snap.rotation);
        s.SerializeVector(snap.velocity, 0.01f);
        ASSERT_FALSE(s.Failed());
        EXPECT_EQ(info.sender, kHostPlayer);
        worstAge = std::max(worstAge, client.NetworkTime() - info.timestamp);
        smooth.Add(snap);
        ++received;
    });

    // Let the clock settle, then watch the copy for four seconds at about 60 frames a second.
    nettest::PumpFor({&host, &client}, 2.0);
    EXPECT_NEAR(client.NetworkTime(), host.NetworkTime(), 0.020);
    int before = received;
    // A step is judged against the time the frame really took, so a busy machine that holds
    // this thread back for a while does not count as a teleport.
    double worstError = 0, worstStep = 0, lastTime = client.NetworkTime();
    Vec3 last = smooth.Sample(lastTime).position;
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(4);
    while (std::chrono::steady_clock::now() < until) {
        for (int i = 0; i < 16; ++i) {
            host.Service();
            client.Service();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        double now = client.NetworkTime();
        Vec3 shown = smooth.Sample(now).position;
        worstError = std::max(worstError, double(glm::length(shown - Truth(now - smooth.delay))));
        double frame = std::max(now - lastTime, 1.0 / 60);
        worstStep = std::max(worstStep, double(glm::length(shown - last)) * (1.0 / 60) / frame);
        last = shown;
        lastTime = now;
    }
    int got = received - before;
    // 15 a second for 4 s is 60; a fifth is lost, a few come twice and are told apart later.
    EXPECT_GT(got, 35);
    EXPECT_LT(got, 65);
    EXPECT_GT(relay.Dropped(), 10u);
    EXPECT_GT(worstAge, 0.14); // the latency really was there
    // Steps are scaled to a 60 Hz frame: at 10 m/s that is 0.17 m; a teleport would be metres.
    std::printf("stream: %d received, worst age %.3f s, worst step %.3f m, worst error %.3f m, clock %.4f s\n", got, worstAge, worstStep, worstError, client.NetworkTime() - host.NetworkTime());
    EXPECT_LT(worstStep, 0.5);
    EXPECT_LT(worstError, 0.3);
    EXPECT_NEAR(client.NetworkTime(), host.NetworkTime(), 0.020);
}

} // namespace
