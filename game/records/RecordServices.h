#pragma once
// What the records ask of the game around them: the player-facing texts and the platform's
// saved-game hook. The shell sets its own once at start; until then texts are their keys,
// nobody is signed in and there is no saved game, so the records also work on their own
// (tools, the fuzzer, tests).
#include <string>
#include <string_view>

namespace records {

class RecordServices {
public:
    virtual ~RecordServices() = default;
    // The localized text of a key; an unknown key gives the key itself.
    virtual std::string Text(std::string_view key) const = 0;
    virtual bool IsLocalUserAuthenticated() const = 0;
    // Hands the profile to the platform's saved game (called after a non-local save).
    virtual void SaveGame() = 0;

    // The services in use. Set(nullptr) goes back to the stand-in.
    static RecordServices& Get();
    static void Set(RecordServices* services);
};

} // namespace records
