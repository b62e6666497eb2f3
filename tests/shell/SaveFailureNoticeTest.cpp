// A data folder the game cannot write into: the player is told once per cause, in the scene's
// message box, naming the folder and the reason.
#include "content/Content.h"
#include "engine/core/Files.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/services/Publisher.h"
#include "engine/services/SignIn.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/records/PlayerData.h"
#include "game/shell/Dialogs.h"
#include "game/shell/Game.h"
#include "game/shell/SaveFailureNotice.h"

#include "tests/support/FileSizeLimit.h"
#include "tests/support/TempDataFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

using namespace engine;

TEST(SaveFailureNotice, NamesTheFolderAndTheReason) {
    struct Case {
        int err;
        const char* reason;
    };
    const std::string generic = std::string("无法写入文件夹（") + std::strerror(ENOTDIR) + "）";
    const Case cases[] = {
        {ENOSPC, "磁盘已满"},
        {EROFS, "只读"},
        {EACCES, "只读"},
        {ENOTDIR, generic.c_str()},
    };
    for (const Case& c : cases) {
        std::string text = SaveFailureNotice::MessageFor("/home/p/.local/share/roadmere", c.err);
        EXPECT_NE(text.find(c.reason), std::string::npos) << text;
        EXPECT_NE(text.find("/home/p/.local/share/roadmere"), std::string::npos) << text;
    }
}

TEST(SaveFailureNotice, TheGameTellsEachCauseOnce) {
    TempDataFolder folder("roadmere-notice");
    // The data folder is a file: every save fails, for root too.
    std::string data = folder.File("data");
    ASSERT_TRUE(Files::WriteAtomic(data, std::string("not a folder")));
    setenv("ROADMERE_DATA", data.c_str(), 1);
    Publisher::ResetForTests();
    Publisher::SetImmediate(true);
    Publisher::SetRemoteSwitch("400", {"0"});
    SignIn::ResetForTests();
    PlayerData::data.reset();
    Game::startScene.clear();
    {
        Runtime rt;
        content::RegisterAll();
        SceneManager::LoadScene("boot");
        auto settled = [] { return SceneManager::ActiveSceneName() == "autoshow" && !Game::Find()->isLevelLoading; };
        ASSERT_TRUE(rt.StepUntil(settled, 1200));
        rt.StepFrames(2);
        auto* dialogs = SceneManager::FindObjectOfType<Dialogs>();
        ASSERT_TRUE(dialogs && dialogs->messageText && dialogs->buttonOK);
        // The first start writes "savedGameName" before the dealer opens; the box waits for it.
        EXPECT_TRUE(dialogs->showing);
        EXPECT_EQ(dialogs->messageText->text, SaveFailureNotice::MessageFor(data, ENOTDIR));
        dialogs->buttonOK->onClick.Invoke();

        PlayerData::Save(true);
        PlayerData::Save(true);
        rt.StepFrames(3);
        EXPECT_FALSE(dialogs->showing) << "the same cause is told only once";

        // A new cause is told again: a disk that fills up during the save.
        setenv("ROADMERE_DATA", folder.Path().c_str(), 1);
        {
            FileSizeLimit limit(8);
            PlayerData::Save(true);
        }
        rt.StepFrames(2);
        EXPECT_TRUE(dialogs->showing);
        EXPECT_EQ(dialogs->messageText->text, SaveFailureNotice::MessageFor(folder.Path(), EFBIG));
    }
    PlayerData::data.reset();
}
