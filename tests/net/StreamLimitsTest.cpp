// State streams at the edges of their ranges: readers refuse what no writer makes, and writers
// keep huge, tiny and odd values on the right side of their range.
#include "engine/net/StateStream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

using namespace engine::net;
using engine::Quat;
using engine::Vec3;

namespace {

TEST(StateStreamLimits, ReadersRefuseValuesNoWriterMakes) {
    struct Case {
        const char* what;
        Bytes bytes;
        bool ok;
    };
    // Puts the value in the middle component with zeros around it, so a reader that checked only
    // the first would be caught. The cast keeps the bit pattern: -1 goes out as 0xFFFFFFFF.
    auto position = [](std::int32_t mm) {
        WireWriter w;
        for (int i = 0; i < 3; ++i) w.U32(std::uint32_t(i == 1 ? mm : 0));
        return w.Buffer();
    };
    // Here the value sits in the last component, after two valid ones.
    auto vector = [](std::int16_t steps) {
        WireWriter w;
        for (int i = 0; i < 3; ++i) w.U16(std::uint16_t(i == 2 ? steps : 0));
        return w.Buffer();
    };
    // Positions are whole millimetres, so 2000 km is 2,000,000,000. A 32-bit integer reaches
    // 2,147,483,647, which leaves values past the limit that can still arrive on the wire.
    const Case positions[] = {
        {"2000 km", position(2'000'000'000), true},
        {"-2000 km", position(-2'000'000'000), true},
        {"a millimetre past 2000 km", position(2'000'000'001), false},
        {"a millimetre past -2000 km", position(-2'000'000'001), false},
        {"the lowest int", position(std::numeric_limits<std::int32_t>::min()), false},
    };
    for (const Case& c : positions) {
        StateStream s = StateStream::ForReading(c.bytes);
        // Starts at one, so the zeros expected after a refusal must come from the reader.
        Vec3 p(1.f);
        s.SerializePosition(p);
        EXPECT_EQ(!s.Failed(), c.ok) << c.what;
        if (!c.ok) EXPECT_EQ(p, Vec3(0.f)) << c.what;
    }
    // The range is symmetric: -32768 fits in 16 bits but has no positive counterpart, so it is
    // refused.
    const Case vectors[] = {
        {"+32767 steps", vector(32767), true},
        {"-32767 steps", vector(-32767), true},
        {"-32768 steps", vector(-32768), false},
    };
    for (const Case& c : vectors) {
        StateStream s = StateStream::ForReading(c.bytes);
        Vec3 v(1.f);
        s.SerializeVector(v, 0.01f);
        EXPECT_EQ(!s.Failed(), c.ok) << c.what;
    }
}

TEST(StateStreamLimits, VectorsPastTheRangeClampOnTheirOwnSide) {
    const float step = 0.01f, top = 32767 * step;
    // With steps of 0.01 the top is 327.67, so 400 must come back as about 327.67 and -400 as
    // about -327.67. 3e38 counted in steps is beyond what a float holds, and 1e-30 rounds to zero.
    const Vec3 sent[] = {{1e20f, -1e20f, 3e38f}, {1e7f, -1e7f, 0.f}, {400.f, -400.f, 1e-30f}};
    for (const Vec3& v0 : sent) {
        Vec3 v = v0;
        StateStream w = StateStream::ForWriting();
        w.SerializeVector(v, step);
        StateStream r = StateStream::ForReading(w.Data());
        Vec3 got;
        r.SerializeVector(got, step);
        ASSERT_FALSE(r.Failed());
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], std::clamp(v0[i], -top, top), step / 2) << v0[i];
    }
}

TEST(StateStreamLimits, RotationsOfAnyFiniteLengthKeepTheirTurn) {
    const Quat turn = glm::normalize(Quat(0.8f, 0.6f, -0.3f, 0.1f));
    // Squaring 1e30 overflows a float and squaring 1e-30 gives zero, so a plain length calculation
    // would lose these turns.
    for (float scale : {1.f, 1e30f, 3e37f, 1e-20f, 1e-30f}) {
        Quat q(turn.w * scale, turn.x * scale, turn.y * scale, turn.z * scale);
        StateStream w = StateStream::ForWriting();
        w.SerializeRotation(q);
        StateStream r = StateStream::ForReading(w.Data());
        Quat got;
        r.SerializeRotation(got);
        ASSERT_FALSE(r.Failed()) << scale;
        // A quaternion and its negative are the same rotation, hence the absolute value.
        EXPECT_NEAR(std::fabs(glm::dot(got, turn)), 1.f, 1e-5f) << scale;
    }
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    for (Quat q : {Quat(0, 0, 0, 0), Quat(1, inf, 0, 0), Quat(1, 0, nan, 0), Quat(inf, 0, 0, 0)}) {
        StateStream w = StateStream::ForWriting();
        w.SerializeRotation(q);
        StateStream r = StateStream::ForReading(w.Data());
        // Starts as a half turn about x, where w is 0, so a w near 1 can only come from the
        // stream.
        Quat got(0, 1, 0, 0);
        r.SerializeRotation(got);
        ASSERT_FALSE(r.Failed());
        EXPECT_NEAR(std::fabs(got.w), 1.f, 1e-5f) << "a rotation with no usable length is no turn";
    }
}

} // namespace
