#include "Check.h"

#include "engine/core/Log.h"
#include "game/records/CarData.h"
#include "game/records/NrbfJson.h"
#include "game/records/NrbfReader.h"
#include "game/records/NrbfWriter.h"
#include "game/records/PlayerData.h"

namespace {

using Json = nlohmann::ordered_json;

// The recovered record, as the game would store it again.
template <typename Record>
Json Recovered(Record& record) {
    engine::Bytes bytes;
    record.Serialize(bytes);
    auto back = nrbf::ReadStream(bytes);
    return back ? nrbf::ToJson(*back.document) : Json(nullptr);
}

Json CheckOne(const nrbf::Document& doc) {
    Json out = Json::object();
    ReadNotes notes;
    engine::LogCapture log;
    const nrbf::Object* root = doc.RootObject();
    const nrbf::ClassInfo* ci = root ? doc.ClassOf(*root) : nullptr;
    if (ci && ci->name == "PlayerData") {
        out["kind"] = "profile";
        auto p = PlayerData::FromDocument(doc, &notes);
        out["recovered"] = Recovered(*p);
    } else if (ci && ci->name == "CarData") {
        out["kind"] = "car record";
        auto c = CarData::FromDocument(doc, &notes);
        out["recovered"] = Recovered(*c);
    } else if (root && root->kind == nrbf::Object::Kind::String) {
        out["kind"] = "car file name";
        out["name"] = root->text;
        out["valid"] = PlayerData::ValidCarFileName(root->text);
        return out;
    } else {
        out["kind"] = "unknown";
        out["problem"] = "the game reads neither a profile nor a car record from this stream";
        return out;
    }
    out["fallbacks"] = notes.fallbacks;
    out["repairs"] = notes.repairs;
    Json lines = Json::array();
    for (const auto& l : log.Lines()) lines.push_back(l.text);
    out["log"] = lines;
    return out;
}

} // namespace

Json CheckStreams(const engine::Bytes& bytes) {
    Json streams = Json::array();
    std::size_t offset = 0;
    while (offset < bytes.size()) {
        auto r = nrbf::ReadStream(bytes, offset);
        if (!r) {
            streams.push_back(Json{{"kind", "unreadable"}, {"problem", r.error},
                                   {"game", "a profile is replaced by a new one and kept as player.bad; a car gets a new record"}});
            break;
        }
        streams.push_back(CheckOne(*r.document));
    }
    return streams;
}
