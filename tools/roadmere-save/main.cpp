// roadmere-save: look into and repair stored profiles, car records and one-file images.
//   show FILE              every stream as stored, as JSON
//   check FILE             what the game would recover, with its fallbacks and repairs; exits 1
//                          when the game would replace a whole record with a new one
//   write-json IN.json OUT write the streams such JSON holds (show's output reproduces the file)
#include "Check.h"
#include "StoredFile.h"
#include "WriteJson.h"

#include "engine/core/Log.h"
#include "game/records/NrbfJson.h"
#include "game/records/NrbfReader.h"

#include <iostream>
#include <string>

namespace {

using Json = nlohmann::ordered_json;

int Usage() {
    std::cerr << "usage: roadmere-save show FILE | check FILE | write-json IN.json OUT\n";
    return 2;
}

void Print(const Json& j) { std::cout << j.dump(2, ' ', false, Json::error_handler_t::replace) << "\n"; }

int Show(const std::string& path, const engine::Bytes& bytes) {
    if (bytes.empty()) {
        std::cerr << path << " is empty: it holds no stream\n";
        return 1;
    }
    Json streams = Json::array();
    std::size_t offset = 0;
    while (offset < bytes.size()) {
        auto r = nrbf::ReadStream(bytes, offset);
        if (!r) {
            std::cerr << "stream " << streams.size() << " at byte " << offset << ": " << r.error << "\n";
            Print(streams);
            return 1;
        }
        streams.push_back(nrbf::ToJson(*r.document));
    }
    Print(streams);
    return 0;
}

int Check(const engine::Bytes& bytes) {
    CheckReport report = CheckStreams(bytes);
    Print(report.streams);
    for (std::size_t k = 0; k < report.streams.size(); ++k) {
        const Json& s = report.streams[k];
        if (s.contains("problem")) std::cerr << "stream " << k << ": " << s["problem"].get<std::string>() << "\n";
        if (s.contains("fallbacks"))
            for (const auto& f : s["fallbacks"]) std::cerr << "stream " << k << ": falls back: " << f.get<std::string>() << "\n";
    }
    return report.recoverable ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    engine::Log::SetEchoToStderr(false);
    if (argc < 3) return Usage();
    std::string command = argv[1];
    if (command == "write-json") return argc == 4 ? WriteJson(argv[2], argv[3]) : Usage();
    if (argc != 3 || (command != "show" && command != "check")) return Usage();
    std::string error;
    auto bytes = ReadStoredFile(argv[2], error);
    if (!bytes) {
        std::cerr << error << "\n";
        return 1;
    }
    return command == "show" ? Show(argv[2], *bytes) : Check(*bytes);
}
