// roadmere-save: look into and repair stored profiles, car records and one-file images.
//   show FILE              every stream as stored, as JSON
//   check FILE             what the game would recover, with its fallbacks and repairs
//   write-json IN.json OUT write the streams such JSON holds (show's output reproduces the file)
#include "Check.h"

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "game/records/NrbfJson.h"
#include "game/records/NrbfReader.h"
#include "game/records/NrbfWriter.h"

#include <cstdio>
#include <iostream>
#include <string>

namespace {

using Json = nlohmann::ordered_json;

int Usage() {
    std::cerr << "usage: roadmere-save show FILE | check FILE | write-json IN.json OUT\n";
    return 2;
}

int Show(const engine::Bytes& bytes) {
    Json streams = Json::array();
    std::size_t offset = 0;
    while (offset < bytes.size()) {
        auto r = nrbf::ReadStream(bytes, offset);
        if (!r) {
            std::cerr << "stream " << streams.size() << " at byte " << offset << ": " << r.error << "\n";
            std::cout << streams.dump(2, ' ', false, Json::error_handler_t::replace) << "\n";
            return 1;
        }
        streams.push_back(nrbf::ToJson(*r.document));
    }
    std::cout << streams.dump(2, ' ', false, Json::error_handler_t::replace) << "\n";
    return 0;
}

int WriteJson(const std::string& in, const std::string& out) {
    auto text = engine::Files::ReadText(in);
    if (!text) {
        std::cerr << "cannot read " << in << "\n";
        return 1;
    }
    Json json = Json::parse(*text, nullptr, false);
    if (json.is_discarded()) {
        std::cerr << in << " is not JSON\n";
        return 1;
    }
    if (!json.is_array()) json = Json::array({json});
    engine::Bytes bytes;
    for (std::size_t k = 0; k < json.size(); ++k) {
        std::string error;
        auto doc = nrbf::FromJson(json[k], error);
        if (!doc) {
            std::cerr << "stream " << k << ": " << error << "\n";
            return 1;
        }
        auto w = nrbf::WriteStream(*doc, bytes);
        if (!w) {
            std::cerr << "stream " << k << ": " << w.error << "\n";
            return 1;
        }
    }
    if (!engine::Files::WriteAtomic(out, bytes)) {
        std::cerr << "cannot write " << out << "\n";
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    engine::Log::SetEchoToStderr(false);
    if (argc < 3) return Usage();
    std::string command = argv[1];
    if (command == "write-json") return argc == 4 ? WriteJson(argv[2], argv[3]) : Usage();
    if (argc != 3) return Usage();
    auto bytes = engine::Files::ReadAll(argv[2]);
    if (!bytes) {
        std::cerr << "cannot read " << argv[2] << "\n";
        return 1;
    }
    if (command == "show") return Show(*bytes);
    if (command == "check") {
        std::cout << CheckStreams(*bytes).dump(2, ' ', false, Json::error_handler_t::replace) << "\n";
        return 0;
    }
    return Usage();
}
