// The text table, and the texts and saved-game hook the shell gives the records.
#include "game/records/CarInfoText.h"
#include "game/records/PlayerData.h"
#include "game/records/RecordServices.h"
#include "game/shell/GameServices.h"
#include "game/shell/ShellRecordServices.h"
#include "game/shell/Translate.h"
#include "tests/support/TempDataFolder.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>

namespace {

TEST(Translate, TableHoldsEveryKeyOnceWithItsText) {
    const auto& entries = Translate::Entries();
    EXPECT_EQ(entries.size(), 152u);
    std::set<std::string_view> keys;
    for (const auto& [k, v] : entries) {
        // insert reports false for a key already in the set, so a duplicate fails here and is
        // named.
        EXPECT_TRUE(keys.insert(k).second) << k;
        EXPECT_FALSE(v.empty()) << k;
    }
    // The first and last keys pin the two ends of the table's order.
    EXPECT_EQ(entries.front().first, "rateGame");
    EXPECT_EQ(entries.back().first, "resetControls");
    EXPECT_EQ(Translate::Get("noMoney"), "没有足够的钱");
    EXPECT_EQ(Translate::Get("raceInfo"), "第一名\n第二名\n第三名\n\n车手\n距离\n\n记录");
    EXPECT_EQ(Translate::Get("serverErrorMessageBlocked"), "The message has been blockd.");
    // The text is copied into a local string, so filling in the number leaves the table alone. If
    // the VALUE mark were gone, find would return npos and replace would throw, failing the test.
    std::string need = Translate::Get("needLevel");
    need.replace(need.find("VALUE"), 5, "8");
    EXPECT_EQ(need, "你需要升到 8 级！");
    // An unknown key comes back as its own text, not as an empty string.
    EXPECT_EQ(Translate::Get("no such key"), "no such key");
}

TEST(Translate, UpgradeListsHaveOneItemPerElement) {
    struct Case { const char* key; std::size_t items; };
    const Case cases[] = {{"engine", 11}, {"engineBlock", 8}, {"transmission", 5}, {"suspension", 7}, {"nitro", 3},
                          {"tires", 3}, {"brakes", 7}, {"mass", 6}, {"turbo", 3}};
    for (const auto& c : cases) {
        std::string text = Translate::Get(c.key);
        // Items are parted by '~', so 11 engine items need 10 marks. A missing key would return
        // its own name and count as one item, which matches no case here.
        EXPECT_EQ(static_cast<std::size_t>(std::count(text.begin(), text.end(), '~')) + 1, c.items) << c.key;
    }
}

TEST(Translate, WheelsSideNamesTheAxle) {
    EXPECT_EQ(Translate::WheelsSide(CarTuningNew::WheelsSide::All), "全部");
    EXPECT_EQ(Translate::WheelsSide(CarTuningNew::WheelsSide::Front), "前面");
    EXPECT_EQ(Translate::WheelsSide(CarTuningNew::WheelsSide::Rear), "后面");
}

TEST(ShellRecordServices, RecordsGetTheTableTextsAndTheSavedGameHook) {
    // Declared first, so the folder lasts until everything else in the test is gone, the save
    // included.
    TempDataFolder folder;
    ShellRecordServices::Register();
    EXPECT_EQ(records::RecordServices::Get().Text("noMoney"), Translate::Get("noMoney"));
    EXPECT_EQ(CarInfoText::Power(150.f, 150.f), "力量: 150hp");

    int calls = 0;
    // The query answers yes in place of a real sign-in, and the handler only counts its calls, so
    // one Save must raise the count to exactly 1.
    GameServices::Instance().SetAuthenticatedQuery([] { return true; });
    GameServices::Instance().SetSaveGameHandler([&] { ++calls; });
    PlayerData::data = std::make_unique<PlayerData>();
    PlayerData::Save(false);
    EXPECT_EQ(calls, 1);

    // The services instance, the player data and the record services outlive this test. The
    // handler holds a reference to the local counter, so it must be cleared before that counter
    // goes out of scope.
    GameServices::Instance().SetAuthenticatedQuery(nullptr);
    GameServices::Instance().SetSaveGameHandler(nullptr);
    PlayerData::data.reset();
    records::RecordServices::Set(nullptr);
}

} // namespace
