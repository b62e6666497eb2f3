/*
 * Turns failed file writes into messages: the handler set in Awake passes failures to Report,
 * which queues a text for each new errno value, and Update shows the oldest when a box is free.
 */
#include "game/shell/SaveFailureNotice.h"

#include "engine/core/Files.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "game/shell/Dialogs.h"
#include "game/shell/Game.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

using namespace engine;

namespace {
SaveFailureNotice* active = nullptr;
}

std::string SaveFailureNotice::MessageFor(const std::string& folder, int err) {
    std::string where = "\n文件夹：" + folder;
    switch (err) {
    case ENOSPC:
    case EDQUOT: return "无法保存进度：磁盘已满。" + where;
    case EROFS:
    case EACCES:
    case EPERM: return "无法保存进度：文件夹是只读的。" + where;
    default: return std::string("无法保存进度：无法写入文件夹（") + std::strerror(err) + "）。" + where;
    }
}

void SaveFailureNotice::Awake() {
    active = this;
    // The handler reaches the component through `active`, which OnDestroy clears, rather than
    // holding a pointer of its own.
    Files::SetWriteFailureHandler([](const std::string& path, int err) {
        if (active) active->Report(path, err);
    });
}

void SaveFailureNotice::OnDestroy() {
    // A later notice may have taken over in Awake; its handler must then stay set.
    if (active != this) return;
    active = nullptr;
    Files::SetWriteFailureHandler(nullptr);
}

void SaveFailureNotice::Report(const std::string& path, int err) {
    // Only the errno value counts: a second ENOSPC is dropped even if it concerns another folder.
    if (!told_.insert(err).second) return; // the player knows already
    waiting_.push_back(MessageFor(std::filesystem::path(path).parent_path().string(), err));
}

void SaveFailureNotice::Update() {
    if (waiting_.empty()) return;
    // A box shown just before a scene change would vanish with its scene unread.
    if (auto* game = GetObject()->GetComponent<Game>(); game && game->isLevelLoading) return;
    Dialogs* dialogs = SceneManager::FindObjectOfType<Dialogs>();
    if (!dialogs || dialogs->showing) return;
    dialogs->ShowMessage(waiting_.front(), nullptr);
    waiting_.erase(waiting_.begin());
}
