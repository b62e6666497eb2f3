#pragma once
// The boot scene's only object: starts loading the scene "first" and nothing else.
#include "engine/core/Component.h"

class ZeroLevel : public engine::Component {
public:
    void Start() override;
};
