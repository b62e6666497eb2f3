/*
 * Packs values into a WireWriter, or unpacks them from a WireReader, with writing_ choosing the
 * direction inside each call. Nothing on the wire marks types or fields, so both sides must make
 * the same calls in the same order. Reader errors and values the writer cannot produce both set
 * failed_, which stays set.
 */
#include "engine/net/StateStream.h"

#include <algorithm>
#include <cmath>

namespace engine::net {
namespace {
constexpr float kRotationRange = 0.70710678f; // the three smaller components of a unit quaternion
// With 15 signed bits the largest magnitude is 16383, so one step is about 0.00004.
constexpr float kRotationScale = 16383.f / kRotationRange; // 15 bits for two of them, 16 for one
// Below the int32 limit of 2147483647, so the rounded millimetres fit the cast.
constexpr double kMaxPositionMm = 2.0e9;

// Clamped before rounding: lrint of a float past the range of long gives LONG_MIN, whatever its sign.
std::int16_t Clamp16(float v) { return std::int16_t(std::lrint(std::clamp(v, -32767.f, 32767.f))); }
} // namespace

void StateStream::Check() {
    if (!reader_.Ok()) failed_ = true;
}

void StateStream::Serialize(bool& v) {
    if (writing_) {
        // Starting at 8 makes the first bool claim a byte. Other values may be appended before it
        // is full, and later bools go back to it by index: bool, float, bool takes 5 bytes, both
        // flags in the first. The reader fetches its byte at the same point.
        if (bitsUsed_ == 8) {
            bitsByte_ = writer_.Size();
            writer_.U8(0);
            bitsUsed_ = 0;
        }
        if (v) writer_.Buffer()[bitsByte_] |= std::uint8_t(1u << bitsUsed_);
        ++bitsUsed_;
        return;
    }
    if (bitsUsed_ == 8) {
        bitsRead_ = reader_.U8();
        bitsUsed_ = 0;
        Check();
    }
    v = !failed_ && (bitsRead_ >> bitsUsed_ & 1u);
    ++bitsUsed_;
}

void StateStream::Serialize(std::int32_t& v) {
    if (writing_) {
        // Zig-zag keeps small negatives short: -1 becomes 1, 1 becomes 2, -3 becomes 5.
        writer_.VarU32(std::uint32_t(v) << 1 ^ std::uint32_t(v >> 31));
        return;
    }
    std::uint32_t z = reader_.VarU32();
    Check();
    // Undoes the zig-zag: 5 gives 2 ^ -1 = -3.
    v = failed_ ? 0 : std::int32_t(z >> 1) ^ -std::int32_t(z & 1);
}

void StateStream::Serialize(float& v) {
    if (writing_) {
        // Non-finite values go out as 0, since the reader's F32 fails on them.
        writer_.F32(std::isfinite(v) ? v : 0.f);
        return;
    }
    v = reader_.F32();
    Check();
}

void StateStream::SerializeUnit(float& v) {
    if (writing_) {
        float c = std::isfinite(v) ? std::clamp(v, -1.f, 1.f) : 0.f;
        // Scaling by 127 keeps zero exact and both ends symmetric: 0.5 becomes 64 and reads back
        // as about 0.504.
        writer_.U8(std::uint8_t(std::int8_t(std::lrint(c * 127.f))));
        return;
    }
    auto q = std::int8_t(reader_.U8());
    Check();
    if (q == -128) failed_ = true; // never written
    v = failed_ ? 0.f : float(q) / 127.f;
}

void StateStream::SerializePosition(Vec3& v) {
    for (int i = 0; i < 3; ++i) {
        if (writing_) {
            double mm = std::isfinite(v[i]) ? std::clamp(double(v[i]) * 1000.0, -kMaxPositionMm, kMaxPositionMm) : 0.0;
            writer_.U32(std::uint32_t(std::int32_t(std::llrint(mm))));
        } else {
            double mm = double(std::int32_t(reader_.U32()));
            if (std::fabs(mm) > kMaxPositionMm) failed_ = true; // never written
            v[i] = float(mm / 1000.0);
        }
    }
    if (!writing_) {
        Check();
        // One bad axis zeroes the whole vector, so no half-read position gets out.
        if (failed_) v = Vec3(0.f);
    }
}

void StateStream::SerializeRotation(Quat& q) {
    if (writing_) {
        // In doubles: the squares of large or tiny float components leave the float range.
        double d[4] = {q.x, q.y, q.z, q.w};
        double len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2] + d[3] * d[3]);
        bool usable = std::isfinite(len) && len > 0;
        float c[4];
        // A zero or non-finite quaternion is sent as the identity, with w = 1.
        for (int i = 0; i < 4; ++i) c[i] = usable ? float(d[i] / len) : i == 3 ? 1.f : 0.f;
        int largest = 0;
        for (int i = 1; i < 4; ++i)
            if (std::fabs(c[i]) > std::fabs(c[largest])) largest = i;
        // Negating all four components leaves the rotation unchanged and makes the omitted one
        // non-negative, so the reader can take the positive root.
        float sign = c[largest] < 0 ? -1.f : 1.f;
        std::uint16_t out[3];
        for (int i = 0, k = 0; i < 4; ++i) {
            if (i == largest) continue;
            // No component but the largest can exceed 1/sqrt(2) in a unit quaternion, so the clamp
            // only catches rounding.
            float s = std::clamp(c[i] * sign, -kRotationRange, kRotationRange) * kRotationScale;
            out[k++] = std::uint16_t(std::int16_t(std::clamp(std::lrint(s), -16383L, 16383L)));
        }
        // The largest component's index rides in the top bits of the first two values.
        out[0] = std::uint16_t((out[0] & 0x7fff) | (largest & 1) << 15);
        // Index 2 (z), for example, leaves the top bit of out[0] clear and sets that of out[1].
        out[1] = std::uint16_t((out[1] & 0x7fff) | (largest >> 1 & 1) << 15);
        for (auto o : out) writer_.U16(o);
        return;
    }
    // A braced list is evaluated left to right, which keeps the reads in wire order.
    std::uint16_t in[3] = {reader_.U16(), reader_.U16(), reader_.U16()};
    Check();
    if (failed_) {
        q = Quat(1, 0, 0, 0);
        return;
    }
    int largest = (in[0] >> 15) | (in[1] >> 15) << 1;
    // The shift drops the index bit and moves the 15-bit sign into the int16 sign bit; halving
    // restores the value: 0x7fff becomes -2, then -1.
    auto signed15 = [](std::uint16_t v) { return std::int16_t(std::uint16_t(v << 1)) / 2; };
    float small[3] = {float(signed15(in[0])), float(signed15(in[1])), float(std::int16_t(in[2]))};
    float c[4];
    float sum = 0;
    for (int i = 0, k = 0; i < 4; ++i) {
        if (i == largest) continue;
        c[i] = small[k++] / kRotationScale;
        sum += c[i] * c[i];
    }
    // Squares summing above 1 leave no real fourth component; the writer's own three stay near
    // 0.75 at most.
    if (sum > 1.0001f) {
        failed_ = true;
        q = Quat(1, 0, 0, 0);
        return;
    }
    c[largest] = std::sqrt(std::max(0.f, 1.f - sum));
    // Quat takes w first, while c is in x, y, z, w order.
    q = glm::normalize(Quat(c[3], c[0], c[1], c[2]));
}

void StateStream::SerializeVector(Vec3& v, float step) {
    for (int i = 0; i < 3; ++i) {
        // The step must be non-zero and the same on both sides: with 0.01, 1.234 is sent as 123
        // and read as 1.23.
        if (writing_) writer_.U16(std::uint16_t(Clamp16(std::isfinite(v[i]) ? v[i] / step : 0.f)));
        else {
            auto q = std::int16_t(reader_.U16());
            if (q == -32768) failed_ = true; // never written
            v[i] = float(q) * step;
        }
    }
    if (!writing_) {
        Check();
        if (failed_) v = Vec3(0.f);
    }
}

} // namespace engine::net
