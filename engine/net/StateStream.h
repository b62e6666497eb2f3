#pragma once
// The state an identity's owner writes at the send rate and every other peer reads back, one
// function serving both directions (the same calls in the same order). Values are quantised so
// a car's state stays small on the wire: inputs to 8 bits, positions to millimetres, rotations
// to three 16-bit components, vectors to 16 bits at a given step. Bools share bytes.
// A read that meets a bad value (out of range, not finite, short) marks the stream failed and
// gives zeros; the peer then drops the message and the sender.
#include "engine/core/Math.h"
#include "engine/net/Wire.h"

#include <cstdint>

namespace engine::net {

class StateStream {
public:
    static StateStream ForWriting() { return StateStream(); }
    static StateStream ForReading(std::span<const std::uint8_t> data) { return StateStream(data); }

    bool IsWriting() const { return writing_; }
    bool IsReading() const { return !writing_; }
    bool Failed() const { return failed_; }

    void Serialize(bool& v);
    void Serialize(std::int32_t& v);          // zig-zag varint
    void Serialize(float& v);                 // full precision
    void SerializeUnit(float& v);             // [-1, 1] in 8 bits
    void SerializePosition(Vec3& v);          // millimetres, +-2000 km
    void SerializeRotation(Quat& q);          // smallest three, 16 bits each
    void SerializeVector(Vec3& v, float step); // 16 bits per axis, +-32767 steps

    const Bytes& Data() const { return writer_.Buffer(); }

private:
    StateStream() : writing_(true), reader_(nullptr, 0) {}
    explicit StateStream(std::span<const std::uint8_t> d) : writing_(false), reader_(d) {}
    void Check();

    bool writing_;
    bool failed_ = false;
    WireWriter writer_;
    WireReader reader_;
    // Bools fill the bits of one byte before the next is taken.
    std::size_t bitsByte_ = 0;
    int bitsUsed_ = 8;
    std::uint8_t bitsRead_ = 0;
};

} // namespace engine::net
