#pragma once
// Points the persistent data folder at a fresh temporary folder for one test, and forgets the
// current profile, so file tests never touch a real installation or each other. The shell's
// services are stood in for by `services_`.
#include "game/records/PlayerData.h"
#include "tests/records/TestRecordServices.h"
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
        folder_.reset();
    }
    std::string File(const std::string& name) const { return folder_->File(name); }

    TestRecordServices services_;
    std::unique_ptr<TempDataFolder> folder_;
    std::string dir_;
};
