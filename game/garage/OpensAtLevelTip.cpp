/*
 * Switches off the lock notices whose level is reached, using the index in tipLevels for both tips
 * and tipsNew, which may be shorter or hold empty entries; one exact match also shows mainTipNew.
 */
#include "game/garage/OpensAtLevelTip.h"

#include "engine/core/Object.h"
#include "game/records/RacerLevel.h"

void OpensAtLevelTip::Awake() {
    std::int32_t level = RacerLevel::CurrentLevel();
    if (mainTip && level >= mainTipLevel) mainTip->SetActive(false);
    bool anyNew = false;
    for (size_t i = tipLevels.size(); i-- > 0;) {
        if (level >= tipLevels[i] && i < tips.size() && tips[i]) tips[i]->SetActive(false);
        if (level == tipLevels[i] && i < tipsNew.size() && tipsNew[i]) {
            tipsNew[i]->SetActive(true);
            anyNew = true;
        }
    }
    if (anyNew && mainTipNew) mainTipNew->SetActive(true);
}
