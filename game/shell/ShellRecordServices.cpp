/*
 * Forwards each request straight to Translate or GameServices and keeps no state of its own.
 */
#include "game/shell/ShellRecordServices.h"

#include "game/shell/GameServices.h"
#include "game/shell/Translate.h"

void ShellRecordServices::Register() {
    // A local static lives until the program ends, so the registered pointer outlasts this call.
    static ShellRecordServices services;
    records::RecordServices::Set(&services);
}

std::string ShellRecordServices::Text(std::string_view key) const { return Translate::Get(key); }
bool ShellRecordServices::IsLocalUserAuthenticated() const { return GameServices::Instance().IsLocalUserAuthenticated(); }
void ShellRecordServices::SaveGame() { GameServices::Instance().SaveGame(); }
