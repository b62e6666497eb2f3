// The shell's music rotation with pieces: the scene's short clip plays while a piece renders,
// then the piece, then the next, picked at random; a finished piece is let go.
#include "SoundTestSupport.h"

#include "content/Content.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/services/Publisher.h"
#include "engine/services/SignIn.h"
#include "game/records/PlayerData.h"
#include "game/shell/Game.h"
#include "tests/support/TempDataFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <map>
#include <thread>

using namespace engine;

namespace {
const std::string& kWave = sound_test::WavePath();

std::vector<std::int16_t> Tone(float hz, float seconds) {
    std::vector<std::int16_t> s(size_t(seconds * 22050));
    for (size_t i = 0; i < s.size(); ++i) s[i] = std::int16_t(8000 * std::sin(6.2831853 * hz * double(i) / 22050));
    return s;
}
} // namespace

TEST(MusicRotation, PiecesFollowTheShortClipAndEachOtherAndOnlyThePlayingOneIsKept) {
    TempDataFolder data("roadmere-sound-music");
    Publisher::ResetForTests();
    Publisher::SetImmediate(true);
    Publisher::SetRemoteSwitch("400", {"0"});
    SignIn::ResetForTests();
    Random::Seed(3);
    PlayerData::data.reset();
    Game::startScene.clear();
    {
        Runtime rt;
        content::RegisterAll();
        SceneManager::LoadScene("boot");
        ASSERT_TRUE(rt.StepUntil([] { return SceneManager::ActiveSceneName() == "autoshow" && !Game::Find()->isLevelLoading; },
                                 1200));
        Game* game = Game::Find();
        ASSERT_TRUE(game && game->music);
        EXPECT_FALSE(game->autoshowMusicPieces.empty()); // the content gives the dealer its pieces
        // Short stand-ins, so the rotation can be heard through in seconds.
        auto jingle = AudioClip::Create("jingle", 22050 / 4, 1, 22050);
        jingle->SetData(std::span<const std::int16_t>(Tone(300, 0.25f)));
        game->autoshowAudioClips = {jingle};
        game->autoshowMusicPieces.clear();
        for (int i = 0; i < 3; ++i)
            game->autoshowMusicPieces.push_back({"piece " + std::to_string(i), 22050, [i] { return Tone(400.f + 100.f * float(i), 0.4f); }});
        game->music->Stop();

        std::vector<std::string> played;
        std::vector<std::weak_ptr<AudioClip>> pieces;
        auto start = std::chrono::steady_clock::now();
        for (int frame = 0; frame < 60 * 8; ++frame) {
            rt.Step(1.f / 60.f);
            auto& clip = game->music->clip;
            if (clip && game->music->IsPlaying() && (played.empty() || played.back() != clip->name)) {
                played.push_back(clip->name);
                if (clip->name != "jingle") pieces.push_back(clip);
            }
            std::this_thread::sleep_until(start + std::chrono::microseconds(long((frame + 1) * 1e6 / 60)));
        }
        ASSERT_GE(played.size(), 6u);
        // the jingle and pieces take turns, and more than one piece comes up
        std::map<std::string, int> counts;
        for (size_t k = 0; k < played.size(); ++k) {
            EXPECT_EQ(played[k] == "jingle", k % 2 == 0) << k << " " << played[k];
            ++counts[played[k]];
        }
        EXPECT_GE(counts.size(), 3u);
        // a piece is freed once the rotation has moved on
        int alive = 0;
        for (auto& w : pieces) alive += !w.expired();
        EXPECT_LE(alive, 1);
        EXPECT_FALSE(game->music->loop);
    }
    PlayerData::data.reset();
}
