#pragma once
// The platform's social sign-in and the saved-game hook, as one plain singleton. SaveGame is
// called by PlayerData::Save after a non-local save while the user is signed in.
#include <functional>
#include <memory>
#include <string>

namespace engine {
class Texture;
}

class GameServices {
public:
    static GameServices& Instance(); // created on first access

    bool isInitialized = false;
    std::shared_ptr<engine::Texture> screenshot; // RGB, screen-sized when the singleton was made
    bool generatingNewGameName = false;

    void Initialize() { isInitialized = true; }
    // Asks the platform to authenticate; the profile's isAuthenticated becomes the answer.
    void SignIn(std::function<void()> onSuccess);
    void SignOut();
    void ShowSelectUI();
    bool IsLocalUserAuthenticated() const;
    void SaveGame();
    void GenerateNewGameName();
    void SetScreenshot();
    void LoadGame(const std::string&) {}
    void DeleteGameData(const std::string&) {}

    // Tests replace what the platform would answer and what SaveGame does.
    void SetAuthenticatedQuery(std::function<bool()> query) { authenticated_ = std::move(query); }
    void SetSaveGameHandler(std::function<void()> handler) { saveGame_ = std::move(handler); }

private:
    GameServices();
    std::function<bool()> authenticated_;
    std::function<void()> saveGame_;
};
