// What our writer emits reads back the same in our reader and in the real runtime.
#include "game/records/NrbfReader.h"
#include "game/records/NrbfText.h"
#include "game/records/NrbfWriter.h"
#include "tests/records/Fixtures.h"
#include "tests/records/MonoReader.h"

#include <gtest/gtest.h>

namespace {

// Reads every stream of a fixture and writes each again.
engine::Bytes Rewrite(const engine::Bytes& in) {
    engine::Bytes out;
    std::size_t offset = 0;
    // ReadStream advances offset past each stream, and WriteStream appends to out, so the order of
    // the streams is kept.
    while (offset < in.size()) {
        auto r = nrbf::ReadStream(in, offset);
        EXPECT_TRUE(r) << r.error;
        // EXPECT_TRUE does not leave the function, and ASSERT_TRUE cannot be used in one that
        // returns a value, so this stops before the absent document is used.
        if (!r) break;
        auto w = nrbf::WriteStream(*r.document, out);
        EXPECT_TRUE(w) << w.error;
    }
    return out;
}

std::string DumpAll(const engine::Bytes& bytes) {
    std::string out;
    std::size_t offset = 0;
    while (offset < bytes.size()) {
        auto r = nrbf::ReadStream(bytes, offset);
        // The dumps made so far stay in front of the error, so a mismatch shows how far reading
        // got.
        if (!r) return out + "error: " + r.error;
        out += nrbf::DumpStream(*r.document);
    }
    return out;
}

class Rewritten : public ::testing::TestWithParam<std::string> {};

TEST_P(Rewritten, ReadsBackInOurReaderAndTheRuntime) {
    engine::Bytes written = Rewrite(fixtures::Bytes(GetParam()));
    const std::string expected = fixtures::Expected(GetParam());
    // Our reader alone could share a mistake with our writer, so the runtime's output is held to
    // the same expected text.
    EXPECT_EQ(DumpAll(written), expected);
    auto mono = mono_reader::Read(written, "rewritten_" + GetParam());
    ASSERT_TRUE(mono.ok) << mono.output;
    EXPECT_EQ(mono.output, expected);
}

INSTANTIATE_TEST_SUITE_P(All, Rewritten, ::testing::ValuesIn(fixtures::All()));

} // namespace
