// Wire cost of car state streams and delivery time of a car announcement, on loopback.
//
// Car stream: six peers (a host and five clients) each own a car and stream its 13 values at
// 15 updates a second for two seconds. Reported per car on the wire, IP and UDP headers
// included (28 bytes a datagram): what one client's car costs on its upload, and what the host
// sends down each client link per car it relays.
#include "engine/net/NetPeer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

using namespace engine::net;
using engine::Quat;
using engine::Vec3;

namespace {

constexpr double kIpUdpHeader = 28;

// The car's state in the order the game streams it.
struct CarState {
    float throttle = 0.8f, brake = 0, steer = -0.3f, handbrake = 0;
    bool nitro = false;
    std::int32_t gear = 3;
    bool reversing = false, drift = true, automatic = true;
    Vec3 position{1200.5f, 3.2f, -845.25f};
    Quat rotation{0.92f, 0.02f, 0.38f, -0.01f};
    Vec3 velocity{22.1f, -0.2f, 9.7f}, angularVelocity{0.01f, 0.4f, -0.02f};

    void Serialize(StateStream& s) {
        s.SerializeUnit(throttle);
        s.SerializeUnit(brake);
        s.SerializeUnit(steer);
        s.SerializeUnit(handbrake);
        s.Serialize(nitro);
        s.Serialize(gear);
        s.Serialize(reversing);
        s.Serialize(drift);
        s.Serialize(automatic);
        s.SerializePosition(position);
        s.SerializeRotation(rotation);
        s.SerializeVector(velocity, 0.01f);
        s.SerializeVector(angularVelocity, 0.001f);
    }
};

void Pump(const std::vector<std::unique_ptr<NetPeer>>& peers, double seconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
        for (auto& p : peers) p->Service();
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
}

bool PumpUntil(const std::vector<std::unique_ptr<NetPeer>>& peers, const std::function<bool()>& done, double seconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until && !done()) {
        for (auto& p : peers) p->Service();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return done();
}

std::vector<std::unique_ptr<NetPeer>> Session(int clients) {
    std::vector<std::unique_ptr<NetPeer>> peers;
    peers.push_back(std::make_unique<NetPeer>());
    peers[0]->InitializeServer(5, 0, false, "127.0.0.1");
    for (int i = 0; i < clients; ++i) {
        peers.push_back(std::make_unique<NetPeer>());
        peers.back()->Connect("127.0.0.1", peers[0]->Port());
        PumpUntil(peers, [&] { return peers.back()->IsClient(); }, 5);
    }
    Pump(peers, 0.3);
    return peers;
}

void BM_CarStreamSixCars(benchmark::State& state) {
    constexpr int kCars = 6;
    constexpr double kSeconds = 2.0;
    for (auto _ : state) {
        auto peers = Session(kCars - 1);
        std::vector<std::unique_ptr<NetIdentity>> cars;
        std::vector<CarState> states(kCars);
        int reads = 0;
        for (int owner = 0; owner < kCars; ++owner) {
            ViewId id = peers[owner]->AllocateViewId();
            for (int p = 0; p < kCars; ++p) {
                auto& car = cars.emplace_back(std::make_unique<NetIdentity>(*peers[p]));
                car->SetId(id);
                car->sendRate = 15;
                car->SetStreamHandler([&, owner](StateStream& s, const MessageInfo&) {
                    CarState copy = states[owner];
                    copy.Serialize(s);
                    if (s.IsReading() && !s.Failed()) ++reads;
                });
            }
        }
        std::vector<double> bytes0, packets0;
        for (auto& p : peers) {
            bytes0.push_back(double(p->BytesSent()));
            packets0.push_back(double(p->PacketsSent()));
        }
        Pump(peers, kSeconds);
        auto wire = [&](int i) {
            return (double(peers[i]->BytesSent()) - bytes0[i] + kIpUdpHeader * (double(peers[i]->PacketsSent()) - packets0[i])) / kSeconds;
        };
        double clientUp = 0;
        for (int i = 1; i < kCars; ++i) clientUp += wire(i);
        state.counters["upload_B_per_s_per_car"] = clientUp / (kCars - 1);
        state.counters["upload_datagrams_per_s"] = (double(peers[1]->PacketsSent()) - packets0[1]) / kSeconds;
        state.counters["host_down_B_per_s_per_link"] = wire(0) / (kCars - 1);
        state.counters["host_down_B_per_s_per_link_per_car"] = wire(0) / (kCars - 1) / kCars;
        state.counters["reads_per_s_per_car_copy"] = reads / kSeconds / (kCars * (kCars - 1));
        StateStream one = StateStream::ForWriting();
        CarState().Serialize(one);
        state.counters["state_payload_B"] = double(one.Data().size());
    }
}
BENCHMARK(BM_CarStreamSixCars)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// A buffered "CreateCar"-sized call: a name, a car name, a 2 KB record and 1.4 MB of decal
// pixels (512 x 512 x 4 with mipmaps), from one client to the five other peers.
void BM_CreateCarToFivePeers(benchmark::State& state) {
    auto peers = Session(5);
    constexpr ViewId kController = ViewId::Scene(1);
    std::vector<std::unique_ptr<NetIdentity>> controllers;
    int delivered = 0;
    for (auto& p : peers) {
        auto& c = controllers.emplace_back(std::make_unique<NetIdentity>(*p));
        c->SetId(kController);
        c->OnCall("CreateCar", {ValueType::View, ValueType::String, ValueType::String, ValueType::Bytes, ValueType::Bytes},
                  [&](const CallArgs& a, const MessageInfo&) { delivered += a.ByteArray(4).size() > 1000000; });
    }
    Bytes record(2048, 7), pixels(1398100, 0x5a);
    for (auto _ : state) {
        delivered = 0;
        controllers[1]->Call("CreateCar", Target::Others,
                             {peers[1]->AllocateViewId(), std::string("player"), std::string("celica"), record, pixels}, true);
        if (!PumpUntil(peers, [&] { return delivered == 5; }, 30)) state.SkipWithError("not delivered");
        peers[0]->RemoveBufferedCalls(PlayerId(1));
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(pixels.size()) * 5);
}
BENCHMARK(BM_CreateCarToFivePeers)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

} // namespace
