#pragma once
// The player's profile: one instance for the whole game in PlayerData::data, stored as a keyed
// MS-NRBF record in the persistent data folder's "player" file.
#include "engine/core/Files.h"
#include "game/records/BestResult.h"
#include "game/records/Nrbf.h"
#include "game/records/ReadNotes.h"
#include "game/records/ValueRange.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

class PlayerData {
public:
    struct Control {
        float x = 0, y = 0, scale = 0;
    };
    struct Race {
        // Race.RaceType: Sprint 0, Drift 1, Drag 2; each has its numbered tracks from 1.
        static constexpr std::int32_t kTypes = 3;
        static constexpr std::array<std::int32_t, kTypes> kTrackCounts{9, 4, 2};
        static constexpr std::int32_t TrackCount(std::int32_t type) {
            return type >= 0 && type < kTypes ? kTrackCounts[static_cast<std::size_t>(type)] : 0;
        }

        std::int32_t raceType = 0;
        // 1 .. the type's track count; 0 = never generated.
        std::int32_t raceIndex = 0;
        bool complete = false;
        std::int32_t rivalsCount = 0;
        float posX = 0, posY = 0;
    };

    static constexpr std::size_t kPlaces = 10, kOldPlaces = 5, kSchemes = 3, kRaces = 4;
    // The settings sliders' ranges (the tilt steering needs sensitivity below 1).
    static constexpr records::FloatRange kMusicVolume{0.f, 1.f}, kSensitivity{0.f, 0.95f};
    static constexpr float kNewMusicVolume = 0.2f, kNewSensitivity = 0.5f;

    std::string playerId;
    std::int32_t money = 0;
    std::int32_t racerLevel = 0;
    std::int32_t curPlace = 0;
    std::vector<std::string> garagePlace = std::vector<std::string>(kPlaces);
    std::int32_t cameraView = 0;
    bool musicEnabled = true;
    bool soundEnabled = true;
    float musicVolume = kNewMusicVolume;
    bool rotateCamera = true;
    std::int32_t controls = 0;
    bool speedInMPH = false;
    bool manualTransmission = false;
    float sensitivity = kNewSensitivity;
    std::vector<Control> throttleControl = std::vector<Control>(kSchemes);
    std::vector<Control> brakeControl = std::vector<Control>(kSchemes);
    std::vector<Control> handbrakeControl = std::vector<Control>(kSchemes);
    std::vector<Control> nitroControl = std::vector<Control>(kSchemes);
    std::vector<Control> turnLeftControl = std::vector<Control>(kSchemes);
    std::vector<Control> turnRightControl = std::vector<Control>(kSchemes);
    std::vector<Control> steeringWheelControl = std::vector<Control>(kSchemes);
    std::vector<Control> shiftUpControl = std::vector<Control>(kSchemes);
    std::vector<Control> shiftDownControl = std::vector<Control>(kSchemes);
    std::vector<Race> races = std::vector<Race>(kRaces);
    records::BestResultMap bestResult;
    float totalSecondsInGame = 0;
    bool isAuthenticated = true;

    // The current profile; absent until Load().
    static std::unique_ptr<PlayerData> data;

    // A new profile, with a new GUID (logged).
    PlayerData();
    // The keyed constructor: rebuilds a profile from a stream whose root is a "PlayerData"
    // record, group by group with the fallbacks of older or damaged profiles.
    static std::optional<PlayerData> FromDocument(const nrbf::Document& doc, ReadNotes* notes = nullptr);
    nrbf::Document ToDocument() const;
    void Serialize(std::vector<std::uint8_t>& out) const;

    static bool Purchase(std::int32_t price);
    static void Save(bool onlyLocal);
    static void Load();
    static engine::Bytes GetBytesArray();
    static void LoadFromBytesArray(std::span<const std::uint8_t> bytes);

    static std::string ProfilePath();       // persistent data folder + "/player"
    static std::string BadProfilePath();    // where an unreadable profile is kept: "player.bad"
    // No profile comes near this size; a larger file is not read, and is moved aside, not copied.
    static constexpr std::uintmax_t kMaxProfileBytes = 1 << 20;
    static std::string CarFilePath(const std::string& fileName);
    // A new GUID from the system's secure random source, lower-case 8-4-4-4-12.
    static std::string NewGuid();
    // Car file names in a one-file image must be a catalogue id, "_" and an occurrence k >= 1.
    static bool ValidCarFileName(const std::string& name);

private:
    struct NoGuid {};
    explicit PlayerData(NoGuid) {}
    void AssignNewGuid();
    // Before the first write over a profile file that was not read whole (unreadable, too large,
    // or with stored keys that could not be read), keeps that file as "player.bad". False when
    // it could not be kept: the file must then not be written over.
    static bool KeepUnreadableProfile();
    static bool unreadableOnDisk_;
    static bool keepFailureLogged_;
};
