/*
 * Works out, stream by stream, what the game would recover from a stored file. CheckStreams walks
 * through the bytes, CheckOne chooses the record type from the root object, and Recover loads that
 * record with the game's own reader and notes what it fell back on or repaired. An entry with a
 * "problem" key makes the whole report unrecoverable, so a new failure case must set that key.
 */
#include "Check.h"

#include "engine/core/Log.h"
#include "game/records/CarData.h"
#include "game/records/KeyedRecord.h"
#include "game/records/NrbfJson.h"
#include "game/records/NrbfReader.h"
#include "game/records/NrbfWriter.h"
#include "game/records/PlayerData.h"

#include <optional>
#include <string>

namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kReplaced = "a profile is replaced by a new one and kept as player.bad; a car gets a new record";

// The recovered record, as the game would store it again.
template <typename Record>
Json Recovered(Record& record) {
    // Writing the record and reading it back shows its stored form, with repairs and defaults
    // applied. The result is null if that output cannot be read.
    engine::Bytes bytes;
    record.Serialize(bytes);
    auto back = nrbf::ReadStream(bytes);
    return back ? nrbf::ToJson(*back.document) : Json(nullptr);
}

// How many groups the record reads: as many as fall back for a record of that class without keys.
template <typename Record>
std::size_t Groups(const std::string& className) {
    // Builds the smallest document that still passes as this class: one root object with no
    // members. The class is added first because the object needs its index.
    nrbf::Document doc;
    nrbf::ClassInfo ci;
    ci.name = className;
    ci.library = std::string(records::kLibrary);
    nrbf::Object root;
    root.kind = nrbf::Object::Kind::Class;
    root.classIndex = doc.AddClass(std::move(ci));
    doc.root = nrbf::Value::Ref(doc.AddObject(std::move(root)));
    ReadNotes notes;
    engine::LogCapture quiet;
    Record::FromDocument(doc, &notes);
    return notes.fallbacks.size();
}

template <typename Record>
void Recover(const nrbf::Document& doc, const char* kind, const char* className, Json& out) {
    // Counted once for each Record type, so a type must always come with the same className. It
    // runs before `log` is created, which keeps the probe's messages out of this file's report.
    static const std::size_t groups = Groups<Record>(className);
    out["kind"] = kind;
    ReadNotes notes;
    engine::LogCapture log;
    std::optional<Record> record = Record::FromDocument(doc, &notes);
    if (!record) {
        out["problem"] = std::string("the game reads no ") + kind + " from this stream";
        return;
    }
    out["recovered"] = Recovered(*record);
    // If a record has five groups, five fallbacks mean nothing was recovered, while four still
    // leave something of the player's. Without the check for zero, a record with no groups would
    // always be a problem, since 0 >= 0.
    if (groups > 0 && notes.fallbacks.size() >= groups) out["problem"] = "every group falls back: the game makes a new record";
    out["fallbacks"] = notes.fallbacks;
    out["repairs"] = notes.repairs;
    Json lines = Json::array();
    for (const auto& l : log.Lines()) lines.push_back(l.text);
    out["log"] = lines;
}

Json CheckOne(const nrbf::Document& doc) {
    Json out = Json::object();
    const nrbf::Object* root = doc.RootObject();
    const nrbf::ClassInfo* ci = root ? doc.ClassOf(*root) : nullptr;
    if (ci && ci->name == "PlayerData") {
        Recover<PlayerData>(doc, "profile", "PlayerData", out);
    } else if (ci && ci->name == "CarData") {
        // A stream may also hold just a string as its root, which is taken as a car file name and
        // checked against the game's rule for such names.
        Recover<CarData>(doc, "car record", "CarData", out);
    } else if (root && root->kind == nrbf::Object::Kind::String) {
        bool valid = PlayerData::ValidCarFileName(root->text);
        out["kind"] = "car file name";
        out["name"] = root->text;
        out["valid"] = valid;
        if (!valid) out["problem"] = "the game imports no car under this name";
    } else {
        out["kind"] = "unknown";
        out["problem"] = "the game reads neither a profile nor a car record from this stream";
    }
    return out;
}

Json Unreadable(const std::string& problem) {
    return Json{{"kind", "unreadable"}, {"problem", problem}, {"game", kReplaced}};
}

} // namespace

CheckReport CheckStreams(const engine::Bytes& bytes) {
    CheckReport report;
    report.streams = Json::array();
    // An empty file never enters the loop below; without this entry it would be reported as
    // recoverable with no streams.
    if (bytes.empty()) report.streams.push_back(Unreadable("the file is empty"));
    std::size_t offset = 0;
    while (offset < bytes.size()) {
        // ReadStream moves `offset` past the stream it read, so the next pass starts at the
        // following one. After an error the next start is unknown, so the walk ends, but entries
        // already made stay in the report.
        auto r = nrbf::ReadStream(bytes, offset);
        if (!r) {
            report.streams.push_back(Unreadable(r.error));
            break;
        }
        report.streams.push_back(CheckOne(*r.document));
    }
    for (const auto& s : report.streams)
        if (s.contains("problem")) report.recoverable = false;
    return report;
}
