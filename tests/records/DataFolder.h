#pragma once
// Points the persistent data folder at a fresh temporary folder for one test, and forgets the
// current profile, so file tests never touch a real installation or each other.
#include "game/records/PlayerData.h"
#include "game/shell/GameServices.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

class DataFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        static int counter = 0;
        dir_ = (std::filesystem::temp_directory_path() /
                ("roadmere-data-" + std::to_string(getpid()) + "-" + std::to_string(counter++))).string();
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        setenv("ROADMERE_DATA", dir_.c_str(), 1);
        PlayerData::data.reset();
    }
    void TearDown() override {
        PlayerData::data.reset();
        GameServices::Instance().SetAuthenticatedQuery(nullptr);
        GameServices::Instance().SetSaveGameHandler(nullptr);
        unsetenv("ROADMERE_DATA");
        std::filesystem::remove_all(dir_);
    }
    std::string File(const std::string& name) const { return dir_ + "/" + name; }

    std::string dir_;
};
