#include "WriteJson.h"

#include "StoredFile.h"

#include "engine/core/Files.h"
#include "game/records/NrbfJson.h"
#include "game/records/NrbfReader.h"
#include "game/records/NrbfWriter.h"

#include <iostream>

namespace {

int Refuse(const std::string& why) {
    std::cerr << why << "\n";
    return 1;
}

} // namespace

int WriteJson(const std::string& in, const std::string& out) {
    std::string error;
    auto text = ReadTextFile(in, nrbf::kMaxJsonBytes, error);
    if (!text) return Refuse(error);
    auto json = nrbf::ParseJson(*text, error);
    if (!json) return Refuse(in + ": " + error);
    // show writes a list of streams; a single stream is taken as a list of one.
    if (!json->is_array()) *json = nlohmann::ordered_json::array({std::move(*json)});
    if (json->empty()) return Refuse(in + " holds no stream");
    engine::Bytes bytes;
    for (std::size_t k = 0; k < json->size(); ++k) {
        auto doc = nrbf::FromJson((*json)[k], error);
        if (!doc) return Refuse("stream " + std::to_string(k) + ": " + error);
        std::size_t start = bytes.size();
        auto w = nrbf::WriteStream(*doc, bytes);
        if (!w) return Refuse("stream " + std::to_string(k) + ": " + w.error);
        // A stream the game could not read back (too many objects, nesting too deep) is no save.
        auto back = nrbf::ReadStream(bytes, start);
        if (!back) return Refuse("stream " + std::to_string(k) + " would not read back: " + back.error);
    }
    if (!engine::Files::WriteAtomic(out, bytes)) return Refuse("cannot write " + out);
    return 0;
}
