/*
 * Draws the racer level and its progress from the profile. Refresh computes both anew, so Add
 * changes the profile before calling it; without a loaded profile Add drops the points and merely
 * redraws.
 */
#include "game/garage/RacerLevelBadge.h"

#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/records/PlayerData.h"
#include "game/records/RacerLevel.h"
#include "game/shell/Translate.h"

void RacerLevelBadge::Start() { Refresh(); }

void RacerLevelBadge::Add(std::int32_t v) {
    if (PlayerData::data) PlayerData::data->racerLevel += v;
    Refresh();
}

void RacerLevelBadge::Show(bool show) {
    if (racerLevelRoot) racerLevelRoot->SetActive(show);
}

void RacerLevelBadge::Refresh() {
    if (progress) progress->fillAmount = RacerLevel::CurrentLevelComplete();
    if (levelText) levelText->text = Translate::Get("level") + " " + std::to_string(RacerLevel::CurrentLevel());
}
