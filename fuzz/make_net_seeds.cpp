// Writes the seed corpora of the network fuzz targets: real messages of every kind, encoded
// the way peers, the master server and the facilitator send them.
//   make_net_seeds fuzz/corpus
#include "fuzz/CarState.h"
#include "engine/net/MasterProtocol.h"
#include "engine/net/NatProtocol.h"
#include "engine/net/PeerMessages.h"

#include <bit>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

using namespace engine::net;
namespace fs = std::filesystem;

namespace {

// Makes the folder when it is missing and replaces an earlier file of the same name. The stream is
// a temporary, so it is flushed and closed by the end of the statement.
void Save(const fs::path& dir, const std::string& name, const Bytes& bytes) {
    fs::create_directories(dir);
    std::ofstream(dir / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

Bytes CarStream(const CarState& car) {
    StateStream s = StateStream::ForWriting();
    // Serialize works in both directions and so needs a car it may change; the copy lets the
    // caller pass a const one.
    CarState copy = car;
    copy.Serialize(s);
    return s.Data();
}

CarState Driving() {
    CarState car;
    car.throttle = 0.8f;
    car.steer = -0.25f;
    car.lights = true;
    car.gear = 3;
    car.rpm = 4200.f;
    car.position = {1520.25f, 3.5f, -880.125f};
    // The four literals have a squared length of about 0.973, so they are normalised to make a
    // true rotation.
    car.rotation = glm::normalize(engine::Quat(0.9f, 0.05f, 0.4f, -0.02f));
    car.velocity = {22.f, -0.3f, 9.5f};
    car.spin = {0.01f, 0.6f, -0.02f};
    return car;
}

// Player 1's first car.
constexpr ViewId kCar{2 * ViewId::kPerPlayer + 1};

// Fills in what the peer seeds share. The view is kCar for every type, and the other fields keep
// their defaults until the caller sets them.
PeerMessage Message(MessageType type, PlayerId sender, std::uint32_t timeMs) {
    PeerMessage m;
    m.type = type;
    m.sender = sender;
    m.timeMs = timeMs;
    m.view = kCar;
    return m;
}

// Each message object is saved, changed a little and saved again, so the order of the statements
// matters: a field set for one seed stays set for the next unless it is overwritten.
void PeerSeeds(const fs::path& dir) {
    PeerMessage welcome = Message(MessageType::Welcome, kHostPlayer, 120);
    welcome.player = 2;
    welcome.players = {0, 1, 2};
    Save(dir, "welcome", Encode(welcome));

    // Keeps player 2, the host as sender and the time 120 from the welcome; only the type changes
    // and the player list is emptied.
    PeerMessage joined = welcome;
    joined.type = MessageType::PlayerJoined;
    joined.players.clear();
    Save(dir, "joined", Encode(joined));
    joined.type = MessageType::PlayerLeft;
    Save(dir, "left", Encode(joined));

    PeerMessage call = Message(MessageType::Call, 1, 53000);
    call.name = "SetCarParts";
    call.buffered = true;
    call.group = 3;
    // Eight arguments of eight different types, so this one seed takes the fuzzer through the
    // encoding of each of them.
    call.args = {true, std::int32_t(-7), 2.5f, std::string("Coupe R"), Bytes{1, 2, 3, 250},
                 engine::Vec3(1, 2, 3), glm::normalize(engine::Quat(0.7f, 0.7f, 0.1f, 0.f)), ViewId{5}};
    Save(dir, "call_all_types", Encode(call));
    call.target = Target::One;
    call.toPlayer = 2;
    call.buffered = false;
    call.args = {std::string("hello")};
    Save(dir, "call_to_one", Encode(call));
    // Group 3 and toPlayer 2 are still set from the calls above; the target changes and the
    // arguments are emptied, which gives a call with none.
    call.target = Target::Host;
    call.args.clear();
    Save(dir, "call_host", Encode(call));

    PeerMessage stream = Message(MessageType::Stream, 1, 60000);
    stream.payload = CarStream(Driving());
    Save(dir, "stream_car", Encode(stream));
    // A default car has zero inputs and motion and the identity rotation, the plain counterpart of
    // the driving one.
    stream.payload = CarStream(CarState{});
    Save(dir, "stream_parked", Encode(stream));

    PeerMessage spawn = Message(MessageType::Instantiate, 1, 61000);
    spawn.group = 1;
    spawn.name = "objects/car";
    spawn.position = {10, 0.5f, -4};
    spawn.rotation = glm::normalize(engine::Quat(0.5f, 0.f, 0.5f, 0.f));
    Save(dir, "instantiate", Encode(spawn));
    spawn.type = MessageType::Destroy;
    Save(dir, "destroy", Encode(spawn));

    PeerMessage ping = Message(MessageType::ClockPing, 1, 62000);
    ping.clientTime = 12.345;
    Save(dir, "ping", Encode(ping));
    // The answer reuses the ping, so it carries the same clientTime of 12.345 and adds the host's
    // own time, with the host as sender.
    ping.type = MessageType::ClockPong;
    ping.sender = kHostPlayer;
    ping.hostTime = 99.5;
    Save(dir, "pong", Encode(ping));
}

void StateSeeds(const fs::path& dir) {
    // The state target reads raw floats: a car as its fields' bit patterns.
    CarState car = Driving();
    // The fields must go out in the order in which state_stream_fuzz fills its car, one 32-bit
    // value each: 3 inputs, 3 flags, gear, rpm, 3 for position, 4 for rotation, 3 for velocity and
    // 3 for spin, 21 in all. A field added to the target has to be added here at the same place.
    WireWriter w;
    for (float f : {car.throttle, car.brake, car.steer}) w.F32(f);
    // Writes 0, 1, 0: handbrake off, lights on, horn off, as Driving() sets them. The target looks
    // at the lowest bit only.
    for (int i = 0; i < 3; ++i) w.U32(i == 1);
    w.U32(std::uint32_t(car.gear));
    w.F32(car.rpm);
    w.V3(car.position);
    for (float f : {car.rotation.w, car.rotation.x, car.rotation.y, car.rotation.z}) w.F32(f);
    w.V3(car.velocity);
    w.V3(car.spin);
    Save(dir, "driving", w.Buffer());
}

void MasterSeeds(const fs::path& dir) {
    HostData game{"roadmere-race", "Harbour sprint", 0x1234abcd5678ef90ull, "203.0.113.9", 25000, 3, 8, true};
    MasterMessage m;
    m.type = MasterMessageType::Register;
    m.host = game;
    Save(dir, "register", Encode(m));
    m.type = MasterMessageType::Update;
    Save(dir, "update", Encode(m));
    m.type = MasterMessageType::Unregister;
    Save(dir, "unregister", Encode(m));
    m.type = MasterMessageType::RequestList;
    Save(dir, "request_list", Encode(m));
    // The host data from the registration is still in the message; a result only adds its event.
    m.type = MasterMessageType::Result;
    m.event = MasterEvent::RegistrationFailedGameName;
    Save(dir, "result", Encode(m));
    m.type = MasterMessageType::HostList;
    HostData other = game;
    other.gameName = "Night cruise";
    other.ip = "2001:db8::7";
    other.useNat = false;
    // Two entries that differ in name, address family and NAT flag, so the list seed shows more
    // than one shape of game.
    m.list = {game, other};
    Save(dir, "host_list", Encode(m));
}

void NatSeeds(const fs::path& dir) {
    const std::uint64_t guid = 0x0badc0ffee123456ull;
    // Announce, Introduce and UnknownHost leave the last two fields zero; PunchTo and ConnectTo
    // fill them. All five share one guid.
    Save(dir, "announce", Encode(NatMessage{NatMessageType::Announce, guid, 0, 0}));
    Save(dir, "introduce", Encode(NatMessage{NatMessageType::Introduce, guid, 0, 0}));
    Save(dir, "punch_to", Encode(NatMessage{NatMessageType::PunchTo, guid, 0x0100007f, 25001}));
    Save(dir, "connect_to", Encode(NatMessage{NatMessageType::ConnectTo, guid, 0x097100cbu, 25000}));
    Save(dir, "unknown_host", Encode(NatMessage{NatMessageType::UnknownHost, guid, 0, 0}));
}

} // namespace

int main(int argc, char** argv) {
    // Exactly one argument is accepted; otherwise nothing is written and the exit code is 2.
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_net_seeds <corpus folder>\n");
        return 2;
    }
    fs::path root = argv[1];
    // Each subfolder bears the name of the fuzz target that reads it, so renaming a target means
    // changing it here too.
    PeerSeeds(root / "net_message_fuzz");
    StateSeeds(root / "state_stream_fuzz");
    MasterSeeds(root / "master_message_fuzz");
    NatSeeds(root / "nat_message_fuzz");
    return 0;
}
