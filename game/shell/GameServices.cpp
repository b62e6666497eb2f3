/*
 * Stands between the game and the platform's sign-in, and keeps the picture for the saved game.
 * SignIn copies the platform's answer into the profile, while IsLocalUserAuthenticated asks afresh
 * on each call. A query or save handler set from outside takes precedence over the default
 * behaviour.
 */
#include "game/shell/GameServices.h"

#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/platform/Window.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/services/SignIn.h"
#include "game/records/PlayerData.h"

#include <chrono>

GameServices& GameServices::Instance() {
    static GameServices instance;
    return instance;
}

GameServices::GameServices() {
    // The size stays as set here even if the window changes later; the minimum of 1 keeps a
    // zero-sized window from asking for an empty texture.
    screenshot = engine::Texture::Create(std::max(1, engine::Screen::Width()), std::max(1, engine::Screen::Height()));
}

void GameServices::SignIn(std::function<void()> onSuccess) {
    // The callback owns onSuccess, so the answer may come after SignIn has returned. A refusal is
    // also written to the profile, but onSuccess is not called.
    engine::SignIn::Authenticate([onSuccess = std::move(onSuccess)](bool ok) {
        if (PlayerData::data) PlayerData::data->isAuthenticated = ok;
        if (ok && onSuccess) onSuccess();
    });
}

void GameServices::SignOut() {
    if (PlayerData::data) PlayerData::data->isAuthenticated = false;
}

void GameServices::ShowSelectUI() {
    if (engine::SignIn::IsAuthenticated()) return;
    SignIn([] {});
}

bool GameServices::IsLocalUserAuthenticated() const {
    return authenticated_ ? authenticated_() : engine::SignIn::IsAuthenticated();
}

void GameServices::SaveGame() {
    if (saveGame_) {
        saveGame_();
        return;
    }
    std::string name = engine::Preferences::GetString("savedGameName", "");
    if (name.empty()) {
        GenerateNewGameName();
        return;
    }
    // What a cloud save would receive; no such service exists, so it goes nowhere.
    engine::Bytes image = PlayerData::GetBytesArray();
    auto played = std::chrono::duration<double>(PlayerData::data ? PlayerData::data->totalSecondsInGame : 0.f);
    (void)image;
    (void)played;
}

void GameServices::GenerateNewGameName() {
    if (generatingNewGameName) {
        engine::Log::Warning("newGameName is already being generated!");
        return;
    }
    generatingNewGameName = true;
}

void GameServices::SetScreenshot() {
    engine::Log::Warning("SetScreenshot()");
    auto frame = engine::Renderer::Screenshot();
    if (!frame || !screenshot) return;
    // Copies only the area both pictures have, cropping rather than scaling: a 1920x1080 frame
    // fills a 1280x720 texture with its 1280x720 part from (0, 0).
    int w = std::min(frame->Width(), screenshot->Width()), h = std::min(frame->Height(), screenshot->Height());
    std::vector<engine::Color32> block;
    if (frame->GetPixels32(0, 0, w, h, block)) {
        for (auto& c : block) c.a = 255; // the saved-game picture has no alpha
        screenshot->SetPixels32(0, 0, w, h, block);
    }
}
