#include "game/records/PlayerData.h"

#include "engine/core/Log.h"
#include "game/records/CarData.h"
#include "game/records/CarParams.h"
#include "game/records/KeyedRecord.h"
#include "game/records/NrbfReader.h"
#include "game/records/NrbfWriter.h"
#include "game/records/Price.h"
#include "game/records/RecordServices.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

std::unique_ptr<PlayerData> PlayerData::data;
bool PlayerData::unreadableOnDisk_ = false;
bool PlayerData::keepFailureLogged_ = false;

namespace {

using records::KeyedReader;

constexpr const char* kControl = "PlayerData+Control";
constexpr const char* kRace = "PlayerData+Race";

// Fills `out` with bytes from the kernel's secure source.
bool SecureRandom(unsigned char* out, std::size_t n) {
    std::size_t got = 0;
    while (got < n) {
        ssize_t r = getrandom(out + got, n - got, 0);
        if (r <= 0) break;
        got += static_cast<std::size_t>(r);
    }
    if (got == n) return true;
    int fd = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    while (got < n) {
        ssize_t r = read(fd, out + got, n - got);
        if (r <= 0) break;
        got += static_cast<std::size_t>(r);
    }
    close(fd);
    return got == n;
}

std::optional<std::vector<PlayerData::Control>> ReadControls(const KeyedReader& r, const char* key) {
    const nrbf::Object* a = r.ClassArray(key, kControl);
    if (!a) return std::nullopt;
    std::vector<PlayerData::Control> out;
    for (const auto& v : a->values) {
        PlayerData::Control c;
        if (const nrbf::Object* o = records::AsClass(r.Doc(), v, kControl)) {
            KeyedReader cr(r.Doc(), *o);
            auto x = cr.Single("x"), y = cr.Single("y"), s = cr.Single("scale");
            if (!x || !y || !s) {
                r.Unreadable(key);
                return std::nullopt;
            }
            c = {*x, *y, *s};
        }
        out.push_back(c);  // a null entry is an unarranged control
    }
    out.resize(PlayerData::kSchemes);
    return out;
}

std::optional<std::vector<PlayerData::Race>> ReadRaces(const KeyedReader& r) {
    const nrbf::Object* a = r.ClassArray("races", kRace);
    if (!a) return std::nullopt;
    std::vector<PlayerData::Race> out;
    for (const auto& v : a->values) {
        PlayerData::Race race;
        if (const nrbf::Object* o = records::AsClass(r.Doc(), v, kRace)) {
            KeyedReader rr(r.Doc(), *o);
            auto type = rr.Int32("raceType"), index = rr.Int32("raceIndex"), rivals = rr.Int32("rivalsCount");
            auto complete = rr.Bool("complete");
            auto x = rr.Single("posX"), y = rr.Single("posY");
            if (!type || !index || !complete || !rivals || !x || !y) {
                r.Unreadable("races");
                return std::nullopt;
            }
            race = {*type, *index, *complete, *rivals, *x, *y};
            // The city loads "Races/" + type + "/race_" + index and keeps best results by both.
            race.raceType = std::clamp(race.raceType, 0, PlayerData::Race::kTypes - 1);
            race.raceIndex = std::clamp(race.raceIndex, 0, PlayerData::Race::TrackCount(race.raceType));
            if (race.raceType != *type || race.raceIndex != *index)
                r.Repair("race offer " + std::to_string(*type) + "/" + std::to_string(*index) + " clamped to " +
                         std::to_string(race.raceType) + "/" + std::to_string(race.raceIndex));
        }
        out.push_back(race);
    }
    out.resize(PlayerData::kRaces);
    return out;
}

void WriteControls(records::DocumentBuilder& b, nrbf::ObjectIndex root, const char* key,
                   const std::vector<PlayerData::Control>& controls) {
    std::vector<nrbf::ObjectIndex> items;
    items.reserve(controls.size());
    for (const auto& c : controls) {
        auto o = b.BeginObject(kControl);
        b.Single(o, "x", c.x);
        b.Single(o, "y", c.y);
        b.Single(o, "scale", c.scale);
        items.push_back(o);
    }
    b.ObjectArray(root, key, kControl, items);
}

nrbf::Document NameStream(const std::string& name) {
    nrbf::Document d;
    d.root = nrbf::Value::Ref(d.AddString(name));
    return d;
}

} // namespace

// ---- construction ----

PlayerData::PlayerData() : money(Price::startMoney) { AssignNewGuid(); }

void PlayerData::AssignNewGuid() {
    playerId = NewGuid();
    // The id is the player's credential with the web service: never log it whole.
    engine::Log::Info("New GUID's been created: " + playerId.substr(0, 8));
}

std::string PlayerData::NewGuid() {
    unsigned char b[16];
    if (!SecureRandom(b, sizeof b)) {
        engine::Log::Error("no secure random source for the player id");
        return {};
    }
    b[6] = static_cast<unsigned char>((b[6] & 0x0f) | 0x40);  // version 4
    b[8] = static_cast<unsigned char>((b[8] & 0x3f) | 0x80);  // RFC 4122 variant
    char text[37];
    std::snprintf(text, sizeof text, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x",
                  b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
    return text;
}

std::optional<PlayerData> PlayerData::FromDocument(const nrbf::Document& doc, ReadNotes* notes) {
    const nrbf::Object* root = doc.RootObject();
    if (!root || root->kind != nrbf::Object::Kind::Class || doc.ClassOf(*root)->name != "PlayerData") return std::nullopt;
    KeyedReader r(doc, *root, notes);
    PlayerData p{NoGuid{}};
    p.money = Price::startMoney;
    auto fitted = [&](const char* key, std::size_t stored, std::size_t size) {
        if (stored != size) r.Repair(std::string(key) + ": " + std::to_string(stored) + " entries fitted to " + std::to_string(size));
    };

    // 1. Identity. An empty id would be no credential at all, so it counts as missing.
    auto id = r.String("playerId");
    if (id && !id->empty()) {
        p.playerId = *id;
    } else {
        r.Fallback("player id");
        p.AssignNewGuid();
    }

    // 2. Money, experience, a few settings and the garage.
    {
        auto money = r.Int32("money"), level = r.Int32("racerLevel");
        auto volume = r.Single("musicVolume");
        auto rotate = r.Bool("rotateCamera");
        auto sens = r.Single("sensitivity");
        auto places = r.StringArray("garagePlace");
        if (money && level && volume && rotate && sens && places) {
            p.money = *money;
            p.racerLevel = *level;
            // The tilt steering divides by 1 - sensitivity, and the volume goes to the music source.
            p.musicVolume = kMusicVolume.Clamp(*volume, kNewMusicVolume);
            p.rotateCamera = *rotate;
            p.sensitivity = kSensitivity.Clamp(*sens, kNewSensitivity);
            if (!(p.musicVolume == *volume)) r.Repair("musicVolume " + std::to_string(*volume) + " clamped to " + std::to_string(p.musicVolume));
            if (!(p.sensitivity == *sens)) r.Repair("sensitivity " + std::to_string(*sens) + " clamped to " + std::to_string(p.sensitivity));
            // An older 5-place list grows to 10; any other length is fitted to the garage too.
            fitted("garagePlace", places->size(), kPlaces);
            p.garagePlace = std::move(*places);
            p.garagePlace.resize(kPlaces);
        } else {
            r.Fallback("money, level and garage");
        }
    }
    // 3. Current place and control scheme, kept within their ranges.
    {
        auto cur = r.Int32("curPlace"), controls = r.Int32("controls");
        if (cur && controls) {
            p.curPlace = std::clamp<std::int32_t>(*cur, 0, kPlaces - 1);
            p.controls = std::clamp<std::int32_t>(*controls, 0, kSchemes - 1);
            if (p.curPlace != *cur) r.Repair("curPlace " + std::to_string(*cur) + " clamped to " + std::to_string(p.curPlace));
            if (p.controls != *controls) r.Repair("controls " + std::to_string(*controls) + " clamped to " + std::to_string(p.controls));
        } else {
            r.Fallback("current place and controls");
        }
    }
    // 4. Play time and the sign-in wish.
    {
        auto seconds = r.Single("totalSecondsInGame");
        auto auth = r.Bool("isAuthenticated");
        if (seconds && auth) {
            p.totalSecondsInGame = *seconds;
            p.isAuthenticated = *auth;
        } else {
            r.Fallback("play time and sign-in");
        }
    }
    // 5. Control layouts, music and sound.
    {
        auto t = ReadControls(r, "throttleControl"), b = ReadControls(r, "brakeControl"),
             h = ReadControls(r, "handbrakeControl"), n = ReadControls(r, "nitroControl"),
             tl = ReadControls(r, "turnLeftControl"), tr = ReadControls(r, "turnRightControl"),
             s = ReadControls(r, "steeringWheelsControl"), up = ReadControls(r, "shiftUpControl"),
             down = ReadControls(r, "shiftDownControl");
        auto music = r.Bool("musicEnabled"), sound = r.Bool("soundEnabled");
        if (t && b && h && n && tl && tr && s && up && down && music && sound) {
            p.throttleControl = *t; p.brakeControl = *b; p.handbrakeControl = *h; p.nitroControl = *n;
            p.turnLeftControl = *tl; p.turnRightControl = *tr; p.steeringWheelControl = *s;
            p.shiftUpControl = *up; p.shiftDownControl = *down;
            p.musicEnabled = *music;
            p.soundEnabled = *sound;
        } else {
            r.Fallback("control layouts, music and sound");
        }
    }
    // 6. Units, gearbox, race offers and best results.
    {
        auto mph = r.Bool("speedInMPH"), manual = r.Bool("manualTransmission");
        auto races = ReadRaces(r);
        const nrbf::Value* best = r.Find("bestResult");
        auto results = best ? records::ReadBestResult(doc, *best) : std::nullopt;
        if (best && !results) r.Unreadable("bestResult");
        if (mph && manual && races && results) {
            p.speedInMPH = *mph;
            p.manualTransmission = *manual;
            p.races = std::move(*races);
            p.bestResult = std::move(*results);
        } else {
            r.Fallback("units, gearbox, race offers and best results");
        }
    }
    // 7. Camera view.
    if (auto view = r.Int32("cameraView")) p.cameraView = *view;
    else r.Fallback("camera view");
    // Stored list lengths, for the notes (the lists themselves were fitted while read).
    for (const char* key : {"throttleControl", "brakeControl", "handbrakeControl", "nitroControl", "turnLeftControl",
                            "turnRightControl", "steeringWheelsControl", "shiftUpControl", "shiftDownControl", "races"}) {
        const nrbf::Value* v = r.Find(key);
        const nrbf::Object* a = v ? doc.Get(*v) : nullptr;
        if (a && a->kind == nrbf::Object::Kind::Array)
            fitted(key, a->values.size(), std::string_view(key) == "races" ? kRaces : kSchemes);
    }
    return p;
}

nrbf::Document PlayerData::ToDocument() const {
    records::DocumentBuilder b;
    auto root = b.BeginObject("PlayerData");
    b.String(root, "playerId", playerId);
    b.Int32(root, "money", money);
    b.Int32(root, "racerLevel", racerLevel);
    b.Int32(root, "curPlace", curPlace);
    b.StringArray(root, "garagePlace", garagePlace);
    b.Int32(root, "cameraView", cameraView);
    b.Bool(root, "musicEnabled", musicEnabled);
    b.Bool(root, "soundEnabled", soundEnabled);
    b.Single(root, "musicVolume", musicVolume);
    b.Bool(root, "rotateCamera", rotateCamera);
    b.Int32(root, "controls", controls);
    b.Bool(root, "speedInMPH", speedInMPH);
    b.Bool(root, "manualTransmission", manualTransmission);
    b.Single(root, "sensitivity", sensitivity);
    WriteControls(b, root, "throttleControl", throttleControl);
    WriteControls(b, root, "brakeControl", brakeControl);
    WriteControls(b, root, "handbrakeControl", handbrakeControl);
    WriteControls(b, root, "nitroControl", nitroControl);
    WriteControls(b, root, "turnLeftControl", turnLeftControl);
    WriteControls(b, root, "turnRightControl", turnRightControl);
    WriteControls(b, root, "steeringWheelsControl", steeringWheelControl);
    WriteControls(b, root, "shiftUpControl", shiftUpControl);
    WriteControls(b, root, "shiftDownControl", shiftDownControl);
    std::vector<nrbf::ObjectIndex> offers;
    for (const auto& race : races) {
        auto o = b.BeginObject(kRace);
        b.Int32(o, "raceType", race.raceType);
        b.Int32(o, "raceIndex", race.raceIndex);
        b.Bool(o, "complete", race.complete);
        b.Int32(o, "rivalsCount", race.rivalsCount);
        b.Single(o, "posX", race.posX);
        b.Single(o, "posY", race.posY);
        offers.push_back(o);
    }
    b.ObjectArray(root, "races", kRace, offers);
    records::WriteBestResult(b, root, "bestResult", bestResult);
    b.Single(root, "totalSecondsInGame", totalSecondsInGame);
    b.Bool(root, "isAuthenticated", isAuthenticated);
    return b.Finish(root);
}

void PlayerData::Serialize(std::vector<std::uint8_t>& out) const { nrbf::WriteStream(ToDocument(), out); }

// ---- the static operations ----

std::string PlayerData::ProfilePath() { return engine::Files::PersistentDataPath() + "/player"; }
std::string PlayerData::BadProfilePath() { return engine::Files::PersistentDataPath() + "/player.bad"; }
std::string PlayerData::CarFilePath(const std::string& fileName) { return engine::Files::PersistentDataPath() + "/" + fileName; }

bool PlayerData::ValidCarFileName(const std::string& name) {
    auto sep = name.rfind('_');
    if (sep == std::string::npos || sep + 1 >= name.size()) return false;
    std::string id = name.substr(0, sep), k = name.substr(sep + 1);
    if (!CarParams::Contains(id) || k[0] == '0' || k.size() > 9) return false;
    return std::all_of(k.begin(), k.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool PlayerData::Purchase(std::int32_t price) {
    if (!data) return false;
    if (data->money < price) return false;
    data->money -= price;
    return true;
}

bool PlayerData::KeepUnreadableProfile() {
    if (!unreadableOnDisk_) return true;
    const std::string path = ProfilePath();
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    bool kept;
    if (ec) kept = !engine::Files::Exists(path);  // gone meanwhile: nothing left to keep
    else if (size > kMaxProfileBytes) kept = engine::Files::Move(path, BadProfilePath());  // a copy could fill the disk
    else kept = engine::Files::Copy(path, BadProfilePath());
    if (!kept) {
        if (!keepFailureLogged_) engine::Log::Warning("cannot keep the unreadable profile as player.bad, so it is not saved over");
        keepFailureLogged_ = true;
        return false;
    }
    if (!ec) engine::Log::Warning("the unreadable profile is kept as player.bad");
    unreadableOnDisk_ = false;
    return true;
}

void PlayerData::Save(bool onlyLocal) {
    if (!data) {
        engine::Log::Warning("current PlayerData is null, data hasn't been saved");
        return;
    }
    engine::Bytes bytes;
    auto w = nrbf::WriteStream(data->ToDocument(), bytes);
    if (!w) {
        engine::Log::Warning(w.error);
        engine::Log::Warning("PlayerData SerializationException");
        return;
    }
    if (!KeepUnreadableProfile()) return;
    if (!engine::Files::WriteAtomic(ProfilePath(), bytes)) {
        engine::Log::Warning("PlayerData save IOException");
        return;
    }
    auto& services = records::RecordServices::Get();
    if (!onlyLocal && services.IsLocalUserAuthenticated()) services.SaveGame();
    engine::Log::Warning("PlayerData saved");
}

void PlayerData::Load() {
    unreadableOnDisk_ = false;
    keepFailureLogged_ = false;
    std::error_code ec;
    const auto size = std::filesystem::file_size(ProfilePath(), ec);
    auto bytes = !ec && size > kMaxProfileBytes ? std::nullopt : engine::Files::ReadAll(ProfilePath());
    if (!bytes) {
        if (!ec && size > kMaxProfileBytes) {
            engine::Log::Warning("the profile file is too large to be a profile: " + std::to_string(size) + " bytes");
            unreadableOnDisk_ = true;
        }
        engine::Log::Warning("PlayerData IOException");
        data = std::make_unique<PlayerData>();
    } else {
        auto r = nrbf::ReadStream(*bytes);
        ReadNotes notes;
        std::optional<PlayerData> p = r ? FromDocument(*r.document, &notes) : std::nullopt;
        if (p) {
            data = std::make_unique<PlayerData>(std::move(*p));
            // Stored values that could not be read are lost from the profile by their group's
            // fallback: the file as it is stays beside the next save.
            if (!notes.unreadable.empty()) {
                std::string keys;
                for (const auto& k : notes.unreadable) keys += (keys.empty() ? "" : ", ") + k;
                engine::Log::Warning("PlayerData keys that could not be read: " + keys);
                unreadableOnDisk_ = true;
            }
        } else {
            engine::Log::Warning(r ? "PlayerData IOException" : "PlayerData SerializationException");
            data = std::make_unique<PlayerData>();
            unreadableOnDisk_ = true;
        }
    }
    engine::Log::Warning("PlayerData loaded");
}

engine::Bytes PlayerData::GetBytesArray() {
    engine::Bytes out;
    if (!data) {
        engine::Log::Warning("current PlayerData is null");
        engine::Log::Warning("SaveToOneFile() data IOException");
        return {};
    }
    auto w = nrbf::WriteStream(data->ToDocument(), out);
    if (!w) {
        engine::Log::Warning(w.error);
        engine::Log::Warning("SaveToOneFile() data IOException");
        return {};
    }
    const auto& places = data->garagePlace;
    for (std::size_t i = 0; i < places.size() && !places[i].empty(); ++i) {
        int k = 1 + static_cast<int>(std::count(places.begin(), places.begin() + i, places[i]));
        std::string name = places[i] + "_" + std::to_string(k);
        auto car = CarData::ReadFile(CarFilePath(name));
        if (!car.data) {
            engine::Log::Warning(car.message);
            engine::Log::Warning(car.error == CarData::ReadError::Serialization ? "SaveToOneFile() carData SerializationException"
                                                                              : "SaveToOneFile() carData IOException");
            continue;
        }
        nrbf::WriteStream(NameStream(name), out);
        car.data->Serialize(out);
    }
    return out;
}

void PlayerData::LoadFromBytesArray(std::span<const std::uint8_t> bytes) {
    std::size_t offset = 0;
    auto first = nrbf::ReadStream(bytes, offset);
    std::optional<PlayerData> profile = first ? FromDocument(*first.document) : std::nullopt;
    if (!profile) {
        engine::Log::Warning(first ? "the image's first stream is not a profile" : first.error);
        engine::Log::Warning("LoadFromOneFile() data IOException");
        return;
    }
    data = std::make_unique<PlayerData>(std::move(*profile));
    engine::Bytes profileBytes;
    data->Serialize(profileBytes);
    if (!KeepUnreadableProfile() || !engine::Files::WriteAtomic(ProfilePath(), profileBytes)) {
        engine::Log::Warning("LoadFromOneFile() data IOException");
        return;
    }
    while (offset < bytes.size()) {
        auto nameStream = nrbf::ReadStream(bytes, offset);
        if (!nameStream) {
            // Without a readable stream there is no way to find where the next pair begins.
            engine::Log::Warning(nameStream.error);
            engine::Log::Warning("LoadFromOneFile() carData IOException");
            return;
        }
        auto car = CarData::Deserialize(bytes, offset);
        if (car.error == CarData::ReadError::Serialization) {
            engine::Log::Warning(car.message);
            engine::Log::Warning("LoadFromOneFile() carData IOException");
            return;
        }
        const nrbf::Object* nameObject = nameStream.document->RootObject();
        bool isName = nameObject && nameObject->kind == nrbf::Object::Kind::String;
        std::string name = isName ? nameObject->text : std::string();
        if (!isName || !ValidCarFileName(name) || !car.data) {
            engine::Log::Warning(!car.data ? car.message : "not a car file name: " + name);
            engine::Log::Warning("LoadFromOneFile() carData IOException");
            continue;
        }
        if (!car.data->WriteFile(CarFilePath(name))) {
            engine::Log::Warning("LoadFromOneFile() carData IOException");
        }
    }
}
