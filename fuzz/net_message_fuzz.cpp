// libFuzzer target for what a peer reads from another peer's packet: the message, decoded as
// NetPeer does on every received packet, and a state stream's payload read the way an
// identity's stream handler reads a car. Properties: a decoded message encodes to bytes that
// decode to the same message again, and a car's state read, written and read again keeps its
// values (rotations their turn).
// Seeds: fuzz/corpus/net_message_fuzz (fuzz/make_net_seeds writes them).
#include "fuzz/CarState.h"
#include "fuzz/FuzzCheck.h"
#include "engine/net/PeerMessages.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>

using namespace engine::net;

namespace {

bool Same(const CarState& a, const CarState& b) {
    return a.throttle == b.throttle && a.brake == b.brake && a.steer == b.steer && a.handbrake == b.handbrake &&
           a.lights == b.lights && a.horn == b.horn && a.gear == b.gear && a.rpm == b.rpm &&
           a.position == b.position && a.rotation == b.rotation && a.velocity == b.velocity && a.spin == b.spin;
}

void ReadCarStream(std::span<const std::uint8_t> payload) {
    StateStream in = StateStream::ForReading(payload);
    CarState car;
    car.Serialize(in);
    if (in.Failed()) return;
    for (float unit : {car.throttle, car.brake, car.steer})
        if (!(unit >= -1.f && unit <= 1.f)) Broken("a unit value read outside [-1, 1]");
    if (std::fabs(glm::dot(car.rotation, car.rotation) - 1.f) > 1e-4f) Broken("a rotation read that is not unit length");
    for (int i = 0; i < 3; ++i) {
        if (!std::isfinite(car.position[i]) || std::fabs(car.position[i]) > 2.0e6f) Broken("a position read out of range");
        if (std::fabs(car.velocity[i]) > 32767 * CarState::kVelocityStep * 1.0001f) Broken("a vector read out of range");
    }

    StateStream out = StateStream::ForWriting();
    CarState copy = car;
    copy.Serialize(out);
    StateStream again = StateStream::ForReading(out.Data());
    CarState back;
    back.Serialize(again);
    if (again.Failed()) Broken("a stream written from values read does not read");
    // Everything but the rotation comes back exactly as it was quantised. A rotation whose two
    // largest components tie may swap which one is left out each time it is written, so its
    // bytes need not be stable: only its turn.
    CarState withRotation = back;
    withRotation.rotation = car.rotation;
    if (!Same(car, withRotation)) Broken("values read back differ from the values written");
    if (std::fabs(std::fabs(glm::dot(car.rotation, back.rotation)) - 1.f) > 1e-4f) Broken("a rotation read back turned");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> bytes(data, size);
    std::string why;
    auto m = Decode(bytes, &why);
    if (!m) return 0;
    Bytes once = Encode(*m);
    if (once.size() > bytes.size()) Broken("a message grew when encoded again");
    auto again = Decode(once, &why);
    if (!again) Broken("an encoded message does not decode: " + why);
    if (Encode(*again) != once) Broken("encoding a decoded message is not stable");
    if (m->type == MessageType::Stream) ReadCarStream(m->payload);
    return 0;
}
