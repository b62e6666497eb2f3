/*
 * Builds larger values out of smaller ones, down to single bytes, low part first, so the format
 * does not depend on the machine's byte order. On the reading side everything passes through Take,
 * which checks the bytes left before the pointer moves. A failure also moves the pointer to the
 * end, so later reads fail too.
 */
#include "engine/net/Wire.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace engine::net {

void WireWriter::U16(std::uint16_t v) {
    U8(std::uint8_t(v));
    U8(std::uint8_t(v >> 8));
}
void WireWriter::U32(std::uint32_t v) {
    U16(std::uint16_t(v));
    U16(std::uint16_t(v >> 16));
}
void WireWriter::U64(std::uint64_t v) {
    U32(std::uint32_t(v));
    U32(std::uint32_t(v >> 32));
}
void WireWriter::VarU32(std::uint32_t v) {
    // Seven bits go out per byte, lowest first, with the top bit meaning more follow: 300 becomes
    // 0xAC 0x02.
    while (v >= 0x80) {
        U8(std::uint8_t(v | 0x80));
        v >>= 7;
    }
    U8(std::uint8_t(v));
}
void WireWriter::F32(float v) { U32(std::bit_cast<std::uint32_t>(v)); }
void WireWriter::F64(double v) { U64(std::bit_cast<std::uint64_t>(v)); }
void WireWriter::String(std::string_view s) {
    VarU32(std::uint32_t(s.size()));
    buf_.insert(buf_.end(), s.begin(), s.end());
}
void WireWriter::Blob(std::span<const std::uint8_t> bytes) {
    VarU32(std::uint32_t(bytes.size()));
    Raw(bytes);
}
void WireWriter::Raw(std::span<const std::uint8_t> bytes) { buf_.insert(buf_.end(), bytes.begin(), bytes.end()); }
void WireWriter::V3(const Vec3& v) {
    F32(v.x);
    F32(v.y);
    F32(v.z);
}
void WireWriter::Q(const Quat& q) {
    F32(q.x);
    F32(q.y);
    F32(q.z);
    F32(q.w);
}

bool WireReader::Take(std::size_t n) {
    // The ok_ test matters for n = 0, which would otherwise succeed after a failure.
    if (!ok_ || Remaining() < n) {
        Fail();
        return false;
    }
    return true;
}

std::uint8_t WireReader::U8() {
    if (!Take(1)) return 0;
    return *p_++;
}
std::uint16_t WireReader::U16() {
    if (!Take(2)) return 0;
    std::uint16_t v = std::uint16_t(p_[0] | p_[1] << 8);
    p_ += 2;
    return v;
}
std::uint32_t WireReader::U32() {
    // Separate statements fix the order of the two reads; within one expression it would be
    // unspecified.
    std::uint32_t lo = U16();
    std::uint32_t hi = U16();
    return lo | hi << 16;
}
std::uint64_t WireReader::U64() {
    std::uint64_t lo = U32();
    std::uint64_t hi = U32();
    return lo | hi << 32;
}
std::uint32_t WireReader::VarU32() {
    std::uint32_t v = 0;
    for (int shift = 0; shift < 35; shift += 7) {
        std::uint8_t b = U8();
        if (!ok_) return 0;
        // The fifth byte has room for bits 28 to 31 only; a larger value would overflow or
        // announce a sixth byte.
        if (shift == 28 && b > 0x0f) break; // more than 32 bits
        v |= std::uint32_t(b & 0x7f) << shift;
        if (!(b & 0x80)) return v;
    }
    Fail();
    return 0;
}
float WireReader::F32() {
    float v = std::bit_cast<float>(U32());
    // Rejected here so that NaN cannot slip through later range comparisons, which are false for
    // it.
    if (!std::isfinite(v)) {
        Fail();
        return 0.f;
    }
    return v;
}
double WireReader::F64() {
    double v = std::bit_cast<double>(U64());
    if (!std::isfinite(v)) {
        Fail();
        return 0.0;
    }
    return v;
}
std::string WireReader::String(std::size_t maxLength) {
    std::uint32_t n = VarU32();
    // The length is checked against the limit and the bytes left before anything is allocated.
    // After Fail, Take returns false as well.
    if (n > maxLength) Fail();
    if (!Take(n)) return {};
    std::string s(reinterpret_cast<const char*>(p_), n);
    p_ += n;
    return s;
}
Bytes WireReader::Blob(std::size_t maxLength) {
    std::uint32_t n = VarU32();
    if (n > maxLength) Fail();
    if (!Take(n)) return {};
    Bytes b(p_, p_ + n);
    p_ += n;
    return b;
}
Vec3 WireReader::V3() {
    float x = F32(), y = F32(), z = F32();
    return {x, y, z};
}
Quat WireReader::Q() {
    float x = F32(), y = F32(), z = F32(), w = F32();
    Quat q(w, x, y, z);
    float len2 = glm::dot(q, q);
    // The tolerance is on the squared length, so about half a percent of the length. An accepted
    // quaternion is returned as received, not renormalised.
    if (ok_ && std::fabs(len2 - 1.f) > 0.01f) Fail();
    return ok_ ? q : Quat(1, 0, 0, 0);
}

} // namespace engine::net
