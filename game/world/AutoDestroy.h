#pragma once
// Removes its object `timeout` seconds after it starts.
#include "engine/core/Component.h"

class AutoDestroy : public engine::Component {
public:
    float timeout = 1;
    void Start() override;
    void Update() override;

private:
    double at_ = 0;
};
