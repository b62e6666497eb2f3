// Damaged and hostile streams: the reader and the records built on it must turn every one of
// them into an error or a repaired record, never a crash or a runaway allocation. ./test runs
// them under the address and undefined-behaviour sanitizers too; the fuzz target explores further.
#include "engine/core/Log.h"
#include "game/records/CarData.h"
#include "game/records/NrbfReader.h"
#include "game/records/NrbfText.h"
#include "game/records/PlayerData.h"
#include "tests/records/Fixtures.h"

#include <cstring>
#include <gtest/gtest.h>
#include <random>

namespace {

// Everything a consumer does with a stream: read it, print it, build both records from it.
void Consume(std::span<const std::uint8_t> bytes) {
    std::size_t offset = 0;
    while (offset < bytes.size()) {
        auto r = nrbf::ReadStream(bytes, offset);
        if (!r) return;
        (void)nrbf::DumpStream(*r.document);
        (void)CarData::FromDocument(*r.document);
        (void)PlayerData::FromDocument(*r.document);
    }
}

class Damaged : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override { engine::Log::SetEchoToStderr(false); }
    void TearDown() override { engine::Log::SetEchoToStderr(true); }
};

TEST_P(Damaged, EveryTruncationFailsCleanly) {
    const engine::Bytes bytes = fixtures::Bytes(GetParam());
    ASSERT_FALSE(bytes.empty());
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        std::span<const std::uint8_t> head(bytes.data(), n);
        if (GetParam() != "onefile") {
            EXPECT_FALSE(nrbf::ReadStream(head)) << "length " << n;
        }
        Consume(head);
    }
}

TEST_P(Damaged, BitFlipsNeverCrash) {
    engine::Bytes bytes = fixtures::Bytes(GetParam());
    ASSERT_FALSE(bytes.empty());
    std::mt19937 rng(1234);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const std::uint8_t bit = static_cast<std::uint8_t>(1u << (rng() % 8));
        bytes[i] ^= bit;
        Consume(bytes);
        bytes[i] ^= bit;
    }
    // Runs of random bytes over the stream's own structure.
    for (int round = 0; round < 300; ++round) {
        engine::Bytes copy = bytes;
        std::size_t at = rng() % copy.size();
        for (std::size_t k = 0; k < 8 && at + k < copy.size(); ++k) copy[at + k] = static_cast<std::uint8_t>(rng());
        Consume(copy);
    }
}

INSTANTIATE_TEST_SUITE_P(All, Damaged, ::testing::ValuesIn(fixtures::All()));

// Small hand-made streams aimed at each bound.
engine::Bytes Header() { return {0, 1, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 1, 0, 0, 0, 0, 0, 0, 0}; }
void I32(engine::Bytes& b, std::int32_t v) {
    std::uint8_t raw[4];
    std::memcpy(raw, &v, 4);
    b.insert(b.end(), raw, raw + 4);
}

TEST(Hostile, BoundsAreEnforced) {
    struct Case { const char* what; engine::Bytes bytes; };
    std::vector<Case> cases;
    {   // An object array claiming two billion elements, all null in one record.
        engine::Bytes b = Header();
        b.push_back(16); I32(b, 1); I32(b, 0x7fffffff);
        b.push_back(14); I32(b, 0x7fffffff);
        b.push_back(11);
        cases.push_back({"huge null run", b});
    }
    {   // A primitive array longer than the stream.
        engine::Bytes b = Header();
        b.push_back(15); I32(b, 1); I32(b, 100000000); b.push_back(8);
        cases.push_back({"primitive array past the end", b});
    }
    {   // A string longer than the stream.
        engine::Bytes b = Header();
        b.push_back(6); I32(b, 1); b.insert(b.end(), {0xff, 0xff, 0xff, 0xff, 0x07});
        cases.push_back({"long string", b});
    }
    {   // Nested object arrays, each holding the next inline, deeper than any record needs.
        engine::Bytes b = Header();
        for (int d = 0; d < 100000; ++d) { b.push_back(16); I32(b, d + 1); I32(b, 1); }
        cases.push_back({"deep nesting", b});
    }
    {   // A reference to an object that never comes.
        engine::Bytes b = Header();
        b.push_back(16); I32(b, 1); I32(b, 1);
        b.push_back(9); I32(b, 77);
        b.push_back(11);
        cases.push_back({"dangling reference", b});
    }
    {   // Two objects with one id.
        engine::Bytes b = Header();
        b.push_back(16); I32(b, 1); I32(b, 2);
        b.push_back(6); I32(b, 1); b.push_back(0);
        b.push_back(10);
        b.push_back(11);
        cases.push_back({"duplicate id", b});
    }
    {   // A class with more members than any record has.
        engine::Bytes b = Header();
        b.push_back(2); I32(b, 1); b.push_back(1); b.push_back('X'); I32(b, 5000000);
        cases.push_back({"too many members", b});
    }
    {   // A class-with-id naming metadata that does not exist.
        engine::Bytes b = Header();
        b.push_back(1); I32(b, 1); I32(b, 5);
        cases.push_back({"unknown metadata", b});
    }
    {   // A general array with a rank of a thousand dimensions.
        engine::Bytes b = Header();
        b.push_back(7); I32(b, 1); b.push_back(2); I32(b, 1000);
        cases.push_back({"huge rank", b});
    }
    {   // A rectangular array whose dimensions multiply past any limit.
        engine::Bytes b = Header();
        b.push_back(7); I32(b, 1); b.push_back(2); I32(b, 2); I32(b, 100000); I32(b, 100000); b.push_back(2);
        cases.push_back({"huge rectangle", b});
    }
    for (const auto& c : cases) {
        auto r = nrbf::ReadStream(c.bytes);
        EXPECT_FALSE(r) << c.what;
        EXPECT_FALSE(r.error.empty()) << c.what;
    }
}

TEST(Hostile, SelfReferenceIsReadAndPrintedBounded) {
    // An object array holding a reference to itself.
    engine::Bytes b = Header();
    b.push_back(16); I32(b, 1); I32(b, 1);
    b.push_back(9); I32(b, 1);
    b.push_back(11);
    auto r = nrbf::ReadStream(b);
    ASSERT_TRUE(r) << r.error;
    std::string text = nrbf::DumpStream(*r.document);
    EXPECT_LT(text.size(), 1000u);
    EXPECT_NE(text.find("..."), std::string::npos);
}

} // namespace
