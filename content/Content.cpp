#include "content/Content.h"

#include "content/scenes/EmptyScene.h"

namespace content {

void RegisterAll() {
    RegisterEmptyScene();
}

} // namespace content
