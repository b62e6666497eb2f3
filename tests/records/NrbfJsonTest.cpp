// roadmere-save's JSON: showing a stream and writing the JSON back gives the same stream.
#include "game/records/NrbfJson.h"
#include "game/records/NrbfReader.h"
#include "game/records/NrbfText.h"
#include "game/records/NrbfWriter.h"
#include "tests/records/Fixtures.h"

#include <gtest/gtest.h>

namespace {

// The parameter is a fixture name, so each fixture's streams run as a test case of their own.
class JsonRoundTrip : public ::testing::TestWithParam<std::string> {};

// Rewrites every stream through its JSON text, as the tool's user would edit it.
void ThroughJson(const engine::Bytes& original, engine::Bytes& rewritten) {
    std::size_t offset = 0;
    // The loop relies on ReadStream moving offset past the stream it read; a failed read leaves
    // the function at the assertion below.
    while (offset < original.size()) {
        auto r = nrbf::ReadStream(original, offset);
        ASSERT_TRUE(r) << r.error;
        // Going through text and back, instead of handing ToJson's value straight to FromJson,
        // also tests what printing and parsing do to numbers and strings. ordered_json keeps the
        // keys in insertion order.
        auto json = nlohmann::ordered_json::parse(nrbf::ToJson(*r.document).dump(1));
        std::string error;
        auto doc = nrbf::FromJson(json, error);
        ASSERT_TRUE(doc) << error;
        // WriteStream appends, so the rewritten streams lie back to back in their original order.
        ASSERT_TRUE(nrbf::WriteStream(*doc, rewritten));
    }
}

TEST_P(JsonRoundTrip, ShowThenWriteJsonReproducesTheStreams) {
    engine::Bytes rewritten;
    // A fatal failure inside the helper returns from the helper alone; this wrapper makes it end
    // the test as well.
    ASSERT_NO_FATAL_FAILURE(ThroughJson(fixtures::Bytes(GetParam()), rewritten));
    std::string dump;
    std::size_t offset = 0;
    while (offset < rewritten.size()) {
        auto r = nrbf::ReadStream(rewritten, offset);
        ASSERT_TRUE(r) << r.error;
        dump += nrbf::DumpStream(*r.document);
    }
    // Equality is judged on the dumps, so another encoding of the same content passes here; byte
    // equality is asked of the car records below.
    EXPECT_EQ(dump, fixtures::Expected(GetParam()));
}

TEST(Json, CarRecordsComeBackByteForByte) {
    for (const char* name : {"car", "car_no_decals", "car_no_paint", "car_old_wheels"}) {
        SCOPED_TRACE(name);
        const engine::Bytes original = fixtures::Bytes(name);
        // An empty fixture would skip the loop and compare equal to an empty result.
        ASSERT_FALSE(original.empty());
        engine::Bytes rewritten;
        ASSERT_NO_FATAL_FAILURE(ThroughJson(original, rewritten));
        EXPECT_EQ(rewritten, original);
    }
}

INSTANTIATE_TEST_SUITE_P(All, JsonRoundTrip, ::testing::ValuesIn(fixtures::All()));

TEST(Json, ShowKeepsNullsTypesAndSharing) {
    auto r = nrbf::ReadStream(fixtures::Bytes("profile"));
    ASSERT_TRUE(r);
    auto j = nrbf::ToJson(*r.document);
    EXPECT_EQ(j["$class"], "PlayerData");
    EXPECT_TRUE(j["musicVolume"].is_number_float());
    // The number must print as the shortest text of the float; widened to a double first, it would
    // print as 0.699999988....
    EXPECT_EQ(j["musicVolume"].dump(), "0.7");
    EXPECT_TRUE(j["money"].is_number_integer());
    // The comparer is one object shared by the dictionaries: written once, then referred to.
    EXPECT_TRUE(j["bestResult"]["Comparer"].contains("$id"));
    std::string text = j.dump();
    EXPECT_NE(text.find("\"$ref\":1"), std::string::npos);

    // An empty array and a null keep their types on the way back.
    nlohmann::ordered_json edited = j;
    edited["garagePlace"] = {{"$array", "String"}, {"items", nlohmann::ordered_json::array()}};
    edited["playerId"] = nullptr;
    std::string error;
    auto doc = nrbf::FromJson(edited, error);
    ASSERT_TRUE(doc) << error;
    engine::Bytes bytes;
    ASSERT_TRUE(nrbf::WriteStream(*doc, bytes));
    auto back = nrbf::ReadStream(bytes);
    ASSERT_TRUE(back);
    std::string dump = nrbf::DumpStream(*back.document);
    // The newlines on both sides make the search match a whole line of the dump.
    EXPECT_NE(dump.find("\nplayerId=null\n"), std::string::npos);
    EXPECT_NE(dump.find("\ngaragePlace=[]\n"), std::string::npos);
}

TEST(Json, MalformedJsonIsAnError) {
    std::string error;
    // The three inputs fail in different ways: a reference to an id that no object defines, an
    // unknown type name, and a root that is a bare number.
    EXPECT_FALSE(nrbf::FromJson(nlohmann::ordered_json::parse(R"({"$ref": 5})"), error));
    EXPECT_FALSE(nrbf::FromJson(nlohmann::ordered_json::parse(R"({"$class":"X","$types":{"a":"Nonsense"},"a":1})"), error));
    EXPECT_FALSE(nrbf::FromJson(nlohmann::ordered_json::parse("42"), error));
    EXPECT_FALSE(error.empty());
}

} // namespace
