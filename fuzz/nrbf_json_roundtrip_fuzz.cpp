// libFuzzer target for roadmere-save's show then write-json: every stream the reader takes
// comes back through its JSON text as the same stream. Seeds: tests/fixtures/nrbf, fuzz/corpus/nrbf.
#include "game/records/NrbfJson.h"
#include "game/records/NrbfReader.h"
#include "game/records/NrbfWriter.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

namespace {

using Json = nlohmann::ordered_json;

[[noreturn]] void Broken(const std::string& what) {
    std::fprintf(stderr, "round trip broken: %s\n", what.c_str());
    __builtin_trap();
}

void RoundTrip(const nrbf::Document& doc) {
    Json shown = nrbf::ToJson(doc);
    std::string text;
    try {
        text = shown.dump(1);
    } catch (const Json::type_error&) {
        return;  // strings that are not UTF-8: show prints them replaced, so they cannot come back
    }
    std::string error;
    auto parsed = nrbf::ParseJson(text, error);
    if (!parsed) Broken("show's text does not parse: " + error);
    auto back = nrbf::FromJson(*parsed, error);
    if (!back) Broken("show's JSON is refused: " + error);

    std::vector<std::uint8_t> original, rewritten;
    bool wrote = nrbf::WriteStream(doc, original).ok;
    auto w = nrbf::WriteStream(*back, rewritten);
    if (wrote != w.ok) Broken("only one of the two documents writes: " + w.error);
    if (!w) return;
    auto first = nrbf::ReadStream(original), again = nrbf::ReadStream(rewritten);
    if (bool(first) != bool(again)) Broken("only one of the two streams reads back: " + first.error + again.error);
    if (!again) return;
    if (nrbf::ToJson(*again.document) != shown) Broken("the stream read back shows differently");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> bytes(data, size);
    std::size_t offset = 0;
    while (offset < bytes.size()) {
        auto r = nrbf::ReadStream(bytes, offset);
        if (!r) break;
        RoundTrip(*r.document);
    }
    return 0;
}
