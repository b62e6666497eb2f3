#pragma once
// Tells the player when progress cannot be saved (a full disk, a read-only data folder, a file
// where the folder should be), naming the folder and the reason: otherwise the game plays on
// as if all were kept, and the next start has lost it. Each cause is told once per run, through
// the scene's message box when one is free and no scene change is under way. Lives on the
// shell object.
#include "engine/core/Component.h"

#include <set>
#include <string>
#include <vector>

class SaveFailureNotice : public engine::Component {
public:
    // What the player reads for a write into `folder` that failed with `errnoValue`.
    static std::string MessageFor(const std::string& folder, int errnoValue);

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    void Report(const std::string& path, int errnoValue);

    std::set<int> told_;
    std::vector<std::string> waiting_;
};
