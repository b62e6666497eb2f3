#pragma once
// The lock notices over garage items that open at a racer level: hidden once the level is
// reached, with a "new" mark on items that open at exactly the current level. Evaluated once,
// when the object is created.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <cstdint>
#include <vector>

namespace engine {
class Object;
}

class OpensAtLevelTip : public engine::Component {
public:
    engine::Ref<engine::Object> mainTip, mainTipNew; // optional
    std::int32_t mainTipLevel = 0;
    std::vector<engine::Ref<engine::Object>> tips, tipsNew;
    std::vector<std::int32_t> tipLevels;

    void Awake() override;
};
