#pragma once
// The shell's answers to what the records ask: texts from Translate, sign-in and the saved game
// from GameServices. Register() puts them in place; the shell calls it once at start.
#include "game/records/RecordServices.h"

class ShellRecordServices final : public records::RecordServices {
public:
    static void Register();

    std::string Text(std::string_view key) const override;
    bool IsLocalUserAuthenticated() const override;
    void SaveGame() override;
};
