// libFuzzer target for write-json's input: JSON text to streams. Refusing is fine; a stream
// that writes and reads back must show as JSON that writes the very same bytes again.
// Seeds: fuzz/corpus/json and show's output of tests/fixtures/nrbf; fuzz/json.dict names the keys.
#include "game/records/NrbfJson.h"
#include "game/records/NrbfReader.h"
#include "game/records/NrbfWriter.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace {

using Json = nlohmann::ordered_json;

[[noreturn]] void Broken(const std::string& what) {
    std::fprintf(stderr, "write-json broken: %s\n", what.c_str());
    __builtin_trap();
}

void WriteOne(const Json& stream) {
    std::string error;
    auto doc = nrbf::FromJson(stream, error);
    if (!doc) return;
    std::vector<std::uint8_t> bytes;
    if (!nrbf::WriteStream(*doc, bytes)) return;
    auto r = nrbf::ReadStream(bytes);
    if (!r) return;  // write-json refuses what does not read back
    auto shown = nrbf::FromJson(nrbf::ToJson(*r.document), error);
    if (!shown) Broken("the written stream's JSON is refused: " + error);
    std::vector<std::uint8_t> again;
    auto w = nrbf::WriteStream(*shown, again);
    if (!w) Broken("the written stream's JSON does not write: " + w.error);
    if (again != bytes) Broken("the written stream's JSON writes other bytes");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    auto json = nrbf::ParseJson(std::string_view(reinterpret_cast<const char*>(data), size), error);
    if (!json) return 0;
    if (!json->is_array()) {
        WriteOne(*json);
        return 0;
    }
    for (const auto& stream : *json) WriteOne(stream);
    return 0;
}
