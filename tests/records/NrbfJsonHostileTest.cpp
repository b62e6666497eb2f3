// roadmere-save's JSON on hostile input: deep chains print in linear size, and JSON that does
// not describe a stream exactly is refused with a message instead of crashing or being cut.
#include "engine/core/Files.h"
#include "game/records/NrbfJson.h"
#include "game/records/NrbfReader.h"
#include "game/records/NrbfWriter.h"
#include "tests/records/DeepChain.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;

// A refused document fails the test, yet the function still returns what was written so far,
// because it must return a value and cannot use ASSERT.
engine::Bytes Write(const nrbf::Document& d) {
    engine::Bytes out;
    auto w = nrbf::WriteStream(d, out);
    EXPECT_TRUE(w) << w.error;
    return out;
}

// The deepest nesting of arrays and objects, without recursion.
int Nesting(const Json& j) {
    int deepest = 0;
    // The stack holds pointers into the caller's JSON. The root starts at depth 0 and only arrays
    // and objects count, so [[1]] gives 2 and a bare number gives 0.
    std::vector<std::pair<const Json*, int>> stack{{&j, 0}};
    while (!stack.empty()) {
        auto [v, depth] = stack.back();
        stack.pop_back();
        if (!v->is_structured()) continue;
        deepest = std::max(deepest, depth + 1);
        for (const auto& child : *v) stack.push_back({&child, depth + 1});
    }
    return deepest;
}

// The stream the JSON text describes, written and read back; fails the test when refused.
nrbf::Document ThroughText(const Json& json) {
    // The trip goes through real text, so the parser's limits and number handling are tested along
    // with FromJson. The final write and read prove that the document built from the JSON also
    // forms a valid stream.
    std::string error;
    auto parsed = nrbf::ParseJson(json.dump(1), error);
    EXPECT_TRUE(parsed) << error;
    // After a failed parse this step is skipped, and error still holds the parser's message for
    // the next expectation.
    auto doc = parsed ? nrbf::FromJson(*parsed, error) : std::nullopt;
    EXPECT_TRUE(doc) << error;
    if (!doc) return {};
    auto r = nrbf::ReadStream(Write(*doc));
    EXPECT_TRUE(r) << r.error;
    return r ? std::move(*r.document) : nrbf::Document{};
}

TEST(JsonHostile, ADeepChainPrintsInLinearSizeWithBoundedNestingAndComesBack) {
    const nrbf::Document chain = deep_chain::Chain(10000);
    const engine::Bytes stored = Write(chain);
    Json shown = nrbf::ToJson(chain);
    std::string text = shown.dump(2);
    // Indentation that grew with the chain's depth made this 5000 times the stream.
    EXPECT_LT(text.size(), 40 * stored.size());
    // The limit depends on kJsonObjectDepth and not on the 10000 records. Records that would nest
    // deeper are moved to the flat $objects list, which the next check looks for.
    EXPECT_LE(Nesting(shown), 2 * nrbf::kJsonObjectDepth + 4);
    ASSERT_TRUE(shown.contains("$objects"));
    // Comparing bytes is stricter than comparing values: record order, ids and member types must
    // all come back the same.
    EXPECT_EQ(Write(ThroughText(shown)), stored);
}

TEST(JsonHostile, ALongStringUsedOftenIsWrittenOnce) {
    nrbf::Document d;
    nrbf::ObjectIndex text = d.AddString(std::string(1000, 'x'));
    nrbf::Object a;
    a.kind = nrbf::Object::Kind::Array;
    a.element = nrbf::TypeInfo::String();
    // All 1000 elements refer to one string of 1000 characters. Written out at each use it would
    // take about a million characters, while the stream is only some 6 KB, so the limit of ten
    // times its size catches any repetition.
    a.values.assign(1000, nrbf::Value::Ref(text));
    // The length has to agree with the number of values assigned above.
    a.lengths = {1000};
    d.root = nrbf::Value::Ref(d.AddObject(std::move(a)));
    const engine::Bytes stored = Write(d);
    Json shown = nrbf::ToJson(d);
    EXPECT_LT(shown.dump(2).size(), 10 * stored.size());
    EXPECT_EQ(Write(ThroughText(shown)), stored);
}

TEST(JsonHostile, RecordsReferringToThemselvesOrToLaterOnesComeBack) {
    // The record's member refers to the record's own $id, so the id must be known before the
    // record is complete.
    nrbf::Document self = ThroughText(Json::parse(R"({"$class":"X","$library":"L","$id":1,"a":{"$ref":1}})"));
    ASSERT_TRUE(self.RootObject());
    EXPECT_EQ(self.RootObject()->values.at(0).object, self.root.object);
    // The JSON states no type for the member; it is derived from the record that the reference
    // leads to.
    EXPECT_EQ(self.classes.at(0).memberTypes.at(0), nrbf::TypeInfo::Class("X", "L"));

    // Here the reference to id 2 appears before the array that carries it, so references can only
    // be settled once $objects has been read.
    nrbf::Document later = ThroughText(Json::parse(
        R"({"$root":{"$class":"X","$library":"L","a":{"$ref":2}},"$objects":[{"$array":"String","$id":2,"items":["s"]}]})"));
    const nrbf::Object* target = later.RootObject() ? later.Get(later.RootObject()->values.at(0)) : nullptr;
    ASSERT_TRUE(target);
    EXPECT_EQ(target->kind, nrbf::Object::Kind::Array);
    EXPECT_EQ(later.classes.at(0).memberTypes.at(0), nrbf::TypeInfo::StringArray());
}

TEST(JsonHostile, RecordsTheRootDoesNotReachChangeNothingShown) {
    // The root array is used once from what is shown; a record nobody reaches uses it again.
    nrbf::Document d;
    nrbf::Object a;
    a.kind = nrbf::Object::Kind::Array;
    a.element = nrbf::TypeInfo::Primitive(nrbf::PrimitiveType::Int32);
    a.values = {nrbf::Value::Int32(1)};
    a.lengths = {1};
    d.root = nrbf::Value::Ref(d.AddObject(std::move(a)));
    // The copy is taken before the extra record is added, so the two documents differ only in
    // something the root does not reach.
    nrbf::Document unreachable = d;
    nrbf::ClassInfo ci;
    ci.name = "X";
    ci.library = "L";
    ci.memberNames = {"a"};
    ci.memberTypes = {nrbf::TypeInfo::Object()};
    nrbf::Object o;
    o.kind = nrbf::Object::Kind::Class;
    o.classIndex = unreachable.AddClass(std::move(ci));
    // This is a second use of the root array. If uses were counted over all records and not just
    // the reachable ones, the array would be shown with an $id and the comparison below would
    // fail.
    o.values = {unreachable.root};
    unreachable.AddObject(std::move(o));
    EXPECT_EQ(nrbf::ToJson(unreachable), nrbf::ToJson(d));
    // A root array of Int32 that is used once needs no $array or $id wrapper and shows as plain
    // [1].
    EXPECT_EQ(nrbf::ToJson(d), Json::array({1}));
}

TEST(JsonHostile, MemberNamesThatAreNoPlainKeysComeBack) {
    nrbf::Document d;
    nrbf::ClassInfo ci;
    ci.name = "X";
    ci.library = "L";
    // A JSON object cannot carry the key a twice, and a member called $id would be taken for the
    // record's own id. Such records are shown with a $members key instead.
    ci.memberNames = {"a", "a", "$id"};
    // The second member is declared as Object but holds an Int32, so the declared type has to
    // survive separately from the value.
    ci.memberTypes = {nrbf::TypeInfo::Primitive(nrbf::PrimitiveType::Int32), nrbf::TypeInfo::Object(),
                      nrbf::TypeInfo::Primitive(nrbf::PrimitiveType::Int32)};
    nrbf::Object o;
    o.kind = nrbf::Object::Kind::Class;
    o.classIndex = d.AddClass(std::move(ci));
    o.values = {nrbf::Value::Int32(1), nrbf::Value::Int32(2), nrbf::Value::Int32(3)};
    d.root = nrbf::Value::Ref(d.AddObject(std::move(o)));
    Json shown = nrbf::ToJson(d);
    EXPECT_TRUE(shown.contains("$members"));
    EXPECT_EQ(Write(ThroughText(shown)), Write(d));
}

TEST(JsonHostile, NumbersAtTheEdgesOfTheirTypesComeBackExactly) {
    // A typed value is wrapped in an object keyed by its type; a bare whole number stands for
    // Int32 and a bare fraction for a float. 1114111 is the highest Unicode code point.
    const std::vector<std::string> edges{
        R"({"$Byte":255})", R"({"$SByte":-128})", R"({"$Int16":-32768})", R"({"$UInt16":65535})",
        R"({"$UInt32":4294967295})", R"({"$Int64":-9223372036854775808})", R"({"$UInt64":18446744073709551615})",
        R"({"$Char":1114111})", "2147483647", "-2147483648", "3.40282347e+38", "1.401298e-45"};  // the largest and the smallest float as show writes them
    for (const auto& value : edges) {
        // The value is spliced in as text so that the parser sees exactly these digits.
        Json record = Json::parse(R"({"$class":"X","$library":"L","v":)" + value + "}");
        nrbf::Document back = ThroughText(record);
        ASSERT_TRUE(back.RootObject()) << value;
        EXPECT_EQ(nrbf::ToJson(back)["v"], record["v"]) << value;
    }
}

struct Refused {
    const char* json;
    const char* message;  // part of the error
};

TEST(JsonHostile, JsonThatDoesNotFitIsRefusedWithItsReason) {
    // Several values miss by very little, such as -129 where SByte ends at -128. The lengths 65536
    // four times over multiply to 2 to the power 64, which wraps to 0 in 64 bits and would then
    // seem to match the empty items list.
    const std::vector<Refused> cases{
        {R"({"$Byte":300})", "$Byte out of range 0..255: 300"},
        {R"({"$Byte":1.5})", "$Byte is not a whole number"},
        {R"({"$SByte":-129})", "$SByte out of range"},
        {R"({"$UInt64":-1})", "$UInt64 out of range"},
        {R"({"$Int64":18446744073709551615})", "$Int64 out of range"},
        {R"({"$Char":2097152})", "$Char out of range"},
        {"18446744073709551615", "integer out of range -2147483648..2147483647"},
        {"1e39", "number out of range"},
        {"3.4028236e+38", "number out of range"},  // rounds to infinity as a float
        {R"({"$Single":"1e39"})", "$Single out of range"},
        {R"({"$Single":"fast"})", "$Single is not a number"},
        {R"({"$Boolean":1})", "$Boolean must be true or false"},
        {R"({"$ref":7})", "$ref 7 names no $id"},
        {R"({"$ref":7,"x":1})", "a $ref stands alone"},
        {R"([{"$class":"Y","$library":"L","$id":1},{"$class":"Y","$library":"L","$id":1}])", "$id 1 is given twice"},
        {R"({"$array":"Primitive:Int32","lengths":[65536,65536,65536,65536],"items":[]})", "array lengths do not match its items"},
        {R"({"$array":"Primitive:Int32","lengths":[2,-2],"items":[]})", "negative array length"},
        {R"({"$array":"Primitive:String","items":[]})", "bad array element type"},
        {R"({"$class":"Y","$libary":"L"})", "unknown key $libary in a record"},
        {R"({"$class":"Y","$library":"L","$types":{"b":"String"},"a":1})", "$types names a member the record does not have"},
    };
    for (const auto& c : cases) {
        // Each value stands as a member of a record, so the root's own rule does not answer first.
        Json value = Json::parse(c.json);
        // A record with its own $class is used as it stands; everything else becomes member v of a
        // small record.
        Json record = value.is_object() && value.contains("$class") ? value : Json{{"$class", "X"}, {"$library", "L"}, {"v", value}};
        std::string error;
        EXPECT_FALSE(nrbf::FromJson(record, error)) << c.json;
        // The reason is checked as well as the refusal, so a case cannot pass because some other
        // rule rejected it.
        EXPECT_NE(error.find(c.message), std::string::npos) << c.json << " gave: " << error;
    }
}

TEST(JsonHostile, TextTooLargeTooDeepOrTooWideIsRefusedBeforeItIsBuilt) {
    // The brackets are balanced and the padded 1 is valid JSON, so only the depth and size limits
    // can refuse them. The padding alone fills kMaxJsonBytes, and the digit goes one byte over.
    const std::vector<std::pair<std::string, const char*>> cases{
        {std::string(100000, '[') + std::string(100000, ']'), "nested deeper than 256 levels"},
        {std::string(nrbf::kMaxJsonBytes, ' ') + "1", "larger than 16 MB"},
        {"{\"a\": }", "not JSON"},
    };
    for (const auto& [text, message] : cases) {
        std::string error;
        EXPECT_FALSE(nrbf::ParseJson(text, error)) << message;
        EXPECT_NE(error.find(message), std::string::npos) << error;
    }
    std::string wide = "{";
    // The loop runs up to and including kMaxJsonKeys, which makes one key too many: 2049 for a
    // limit of 2048. The names differ, so none of them merge.
    for (std::size_t k = 0; k <= nrbf::kMaxJsonKeys; ++k) wide += (k ? ",\"m" : "\"m") + std::to_string(k) + "\":0";
    std::string error;
    EXPECT_FALSE(nrbf::ParseJson(wide + "}", error));
    EXPECT_NE(error.find("more than 2048 keys"), std::string::npos) << error;

    // Just inside every limit is accepted.
    EXPECT_TRUE(nrbf::ParseJson(std::string(255, '[') + std::string(255, ']'), error)) << error;
    // FromJson bounds the depth of JSON built in memory as well.
    Json deep = Json::array();
    // Each round wraps the array once more, giving 301 levels with the innermost. This JSON never
    // passes through ParseJson, so FromJson has to apply the limit itself.
    for (int k = 0; k < 300; ++k) deep = Json::array({std::move(deep)});
    EXPECT_FALSE(nrbf::FromJson(deep, error));
    EXPECT_NE(error.find("nested deeper than 256 levels"), std::string::npos) << error;
}

} // namespace
