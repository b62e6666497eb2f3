#pragma once
// Points the persistent data folder at a fresh temporary folder for one test, and forgets the
// current profile, so file tests never touch a real installation or each other.
#include "game/records/PlayerData.h"
#include "game/shell/GameServices.h"
#include "tests/support/TempDataFolder.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

class DataFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = std::make_unique<TempDataFolder>("roadmere-data");
        dir_ = folder_->Path();
        PlayerData::data.reset();
    }
    void TearDown() override {
        PlayerData::data.reset();
        GameServices::Instance().SetAuthenticatedQuery(nullptr);
        GameServices::Instance().SetSaveGameHandler(nullptr);
        folder_.reset();
    }
    std::string File(const std::string& name) const { return folder_->File(name); }

    std::unique_ptr<TempDataFolder> folder_;
    std::string dir_;
};
