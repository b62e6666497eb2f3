// Every fixture, read by our reader, prints exactly what the runtime's reader printed.
#include "game/records/NrbfReader.h"
#include "game/records/NrbfText.h"
#include "tests/records/Fixtures.h"

#include <gtest/gtest.h>

namespace {

std::string DumpAll(const engine::Bytes& bytes) {
    std::string out;
    std::size_t offset = 0;
    // A file may hold several streams back to back. ReadStream moves offset past the one it read,
    // and the loop ends only because of that.
    while (offset < bytes.size()) {
        auto r = nrbf::ReadStream(bytes, offset);
        if (!r) return out + "error: " + r.error + "\n";
        out += nrbf::DumpStream(*r.document);
    }
    return out;
}

class FixtureRead : public ::testing::TestWithParam<std::string> {};

TEST_P(FixtureRead, MatchesRuntimeReading) {
    auto bytes = fixtures::Bytes(GetParam());
    // A file that cannot be read gives empty bytes and an empty expected text, which would compare
    // equal, so this check must come first.
    ASSERT_FALSE(bytes.empty()) << fixtures::Path(GetParam());
    EXPECT_EQ(DumpAll(bytes), fixtures::Expected(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(All, FixtureRead, ::testing::ValuesIn(fixtures::All()));

TEST(SingleText, MatchesRuntimeRoundTripForm) {
    struct Case { float v; const char* text; };
    // Seven digits are used when they read back as the same float, otherwise nine: 0.1f + 0.2f
    // gives 0.3, but the float just below 0.8f needs 0.799999952.
    const Case cases[] = {
        {0.8f - 0.000000059604645f, "0.799999952"}, {1e15f, "1E+15"}, {1e-5f, "1E-05"},
        {1.5e-7f, "1.5E-07"}, {123456789.f, "123456792"}, {3.4028235e38f, "3.40282347E+38"},
        {-0.0f, "0"}, {1e7f, "1E+07"}, {1234567.f, "1234567"}, {12345678.f, "12345678"},
        {0.0001f, "0.0001"}, {1.401298E-45f, "1.401298E-45"}, {0.1f + 0.2f, "0.3"}, {-350.f, "-350"},
    };
    for (const auto& c : cases) EXPECT_EQ(nrbf::FormatSingle(c.v), c.text);
}

} // namespace
