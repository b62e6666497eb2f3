#pragma once
// Little-endian byte writing and bounded reading for everything that crosses the network. A
// reader never reads past its end: the first bad field marks it failed and every later read
// gives a zero value, so decoders check Ok() once at the end.
#include "engine/core/Math.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine::net {

using Bytes = std::vector<std::uint8_t>;

class WireWriter {
public:
    void U8(std::uint8_t v) { buf_.push_back(v); }
    void U16(std::uint16_t v);
    void U32(std::uint32_t v);
    void U64(std::uint64_t v);
    void VarU32(std::uint32_t v);
    void F32(float v);
    void F64(double v);
    void String(std::string_view s);                 // varint length, then bytes
    void Blob(std::span<const std::uint8_t> bytes);  // varint length, then bytes
    void Raw(std::span<const std::uint8_t> bytes);
    void V3(const Vec3& v);
    void Q(const Quat& q);

    Bytes& Buffer() { return buf_; }
    const Bytes& Buffer() const { return buf_; }
    std::size_t Size() const { return buf_.size(); }

private:
    Bytes buf_;
};

class WireReader {
public:
    WireReader(const std::uint8_t* data, std::size_t size) : p_(data), end_(data + size) {}
    explicit WireReader(std::span<const std::uint8_t> s) : WireReader(s.data(), s.size()) {}

    std::uint8_t U8();
    std::uint16_t U16();
    std::uint32_t U32();
    std::uint64_t U64();
    std::uint32_t VarU32();
    float F32();   // fails on NaN and infinities
    double F64();  // fails on NaN and infinities
    std::string String(std::size_t maxLength);
    Bytes Blob(std::size_t maxLength);
    Vec3 V3();
    Quat Q();      // fails unless close to unit length

    bool Ok() const { return ok_; }
    bool AtEnd() const { return p_ == end_; }
    std::size_t Remaining() const { return std::size_t(end_ - p_); }
    std::span<const std::uint8_t> Rest() const { return {p_, Remaining()}; }
    void Fail() { ok_ = false; p_ = end_; }

private:
    bool Take(std::size_t n);
    const std::uint8_t* p_;
    const std::uint8_t* end_;
    bool ok_ = true;
};

} // namespace engine::net
