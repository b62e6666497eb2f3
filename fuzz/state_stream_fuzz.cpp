// libFuzzer target for the quantised writers of a state stream: any car state, taken from the
// input as raw floats, written then read back comes back within its step (inputs to 1/127,
// positions to a millimetre, vectors to their step, clamped to their range; rotations to the
// same turn).
#include "fuzz/CarState.h"
#include "fuzz/FuzzCheck.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <glm/gtc/quaternion.hpp>

using namespace engine::net;

namespace {

// Deals the fuzz input out in four-byte pieces, one for each value, whatever its type. An input of
// any length gives a full car, because values past its end read as zero.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : p_(data), end_(data + size) {}
    float Float() {
        std::uint32_t v = 0;
        // With 2 bytes left, n is 2 and the other two bytes of v stay zero; after that n is 0 and
        // p_ stays at end_.
        std::size_t n = std::min<std::size_t>(4, std::size_t(end_ - p_));
        std::memcpy(&v, p_, n);
        p_ += n;
        return std::bit_cast<float>(v);
    }
    // The same four bytes seen as an integer, not a float converted to one, so any gear value can
    // come up.
    std::int32_t Int() { return std::bit_cast<std::int32_t>(Float()); }
    bool Bool() { return (std::bit_cast<std::uint32_t>(Float()) & 1) != 0; }

private:
    const std::uint8_t* p_;
    const std::uint8_t* end_;
};

// NaN and the infinities are expected to come back as 0, so the wanted value goes through here
// before it is clamped or compared.
float Finite(float v) { return std::isfinite(v) ? v : 0.f; }

// Rounding to a step may be off by half of it; the other two terms allow for float precision. For
// a position of 1000 with step 0.001 the limit is 0.0005 + 0.001 + 0.000001, about 0.0015. The
// test is negated so that a NaN read back fails too.
void Near(double want, float got, double step, const char* what) {
    if (!(std::fabs(double(got) - want) <= step / 2 + std::fabs(want) * 1e-6 + 1e-6))
        Broken(std::string(what) + ": wrote " + std::to_string(want) + ", read " + std::to_string(got));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in(data, size);
    CarState car;
    car.throttle = in.Float();
    car.brake = in.Float();
    car.steer = in.Float();
    car.handbrake = in.Bool();
    car.lights = in.Bool();
    car.horn = in.Bool();
    car.gear = in.Int();
    car.rpm = in.Float();
    for (int i = 0; i < 3; ++i) car.position[i] = in.Float();
    car.rotation = engine::Quat(in.Float(), in.Float(), in.Float(), in.Float());
    for (int i = 0; i < 3; ++i) car.velocity[i] = in.Float();
    for (int i = 0; i < 3; ++i) car.spin[i] = in.Float();

    // Serialize takes its fields by reference, so the checks compare with this untouched copy.
    const CarState sent = car;
    StateStream out = StateStream::ForWriting();
    car.Serialize(out);
    StateStream back = StateStream::ForReading(out.Data());
    CarState got;
    got.Serialize(back);
    if (back.Failed()) Broken("a written stream does not read");

    Near(std::clamp(Finite(sent.throttle), -1.f, 1.f), got.throttle, 1.0 / 127, "throttle");
    Near(std::clamp(Finite(sent.brake), -1.f, 1.f), got.brake, 1.0 / 127, "brake");
    Near(std::clamp(Finite(sent.steer), -1.f, 1.f), got.steer, 1.0 / 127, "steer");
    if (got.handbrake != sent.handbrake || got.lights != sent.lights || got.horn != sent.horn) Broken("bools");
    if (got.gear != sent.gear) Broken("gear");
    // The rpm is not quantised, so it has to match exactly.
    if (got.rpm != Finite(sent.rpm)) Broken("rpm");
    for (int i = 0; i < 3; ++i) {
        Near(std::clamp(double(Finite(sent.position[i])), -2.0e6, 2.0e6), got.position[i], 0.001, "position");
        // A component is held in at most 32767 steps each way: 327.67 for velocity and 32.767 for
        // spin.
        double vmax = 32767.0 * CarState::kVelocityStep, smax = 32767.0 * CarState::kSpinStep;
        Near(std::clamp(double(Finite(sent.velocity[i])), -vmax, vmax), got.velocity[i], CarState::kVelocityStep, "velocity");
        Near(std::clamp(double(Finite(sent.spin[i])), -smax, smax), got.spin[i], CarState::kSpinStep, "spin");
    }

    // A rotation with a finite, non-zero length is the same turn once normalised.
    glm::dquat q(sent.rotation.w, sent.rotation.x, sent.rotation.y, sent.rotation.z);
    bool finite = std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z);
    // The length is taken in doubles, where the square of even the largest float does not
    // overflow. Rotations with no usable length are not checked.
    double len = finite ? std::sqrt(glm::dot(q, q)) : 0;
    if (finite && len > 1e-6 && std::isfinite(len)) {
        q /= len;
        glm::dquat r(got.rotation.w, got.rotation.x, got.rotation.y, got.rotation.z);
        // q and -q are the same turn, hence the absolute value. The dot is the cosine of half the
        // angle between them, so the limit lets about 0.003 radians pass.
        if (std::fabs(glm::dot(q, r)) < 1 - 1e-6) Broken("rotation turned: dot " + std::to_string(glm::dot(q, r)));
    }
    return 0;
}
