#pragma once
// Stands in for the shell while a test runs: texts come from a small table (any other key gives
// "<key>"), and the sign-in answer and the saved-game calls are the test's to set and count.
#include "game/records/RecordServices.h"

#include <map>
#include <string>

class TestRecordServices final : public records::RecordServices {
public:
    TestRecordServices() { records::RecordServices::Set(this); }
    ~TestRecordServices() override { records::RecordServices::Set(nullptr); }
    TestRecordServices(const TestRecordServices&) = delete;
    TestRecordServices& operator=(const TestRecordServices&) = delete;

    std::string Text(std::string_view key) const override {
        auto it = texts.find(std::string(key));
        return it != texts.end() ? it->second : "<" + std::string(key) + ">";
    }
    bool IsLocalUserAuthenticated() const override { return signedIn; }
    void SaveGame() override { ++saveGameCalls; }

    std::map<std::string, std::string> texts;
    bool signedIn = false;
    int saveGameCalls = 0;
};
