#pragma once
// Which OpenGL context is current. GPU objects remember the context they were made in: a name
// from a context that is gone is never used or deleted in a newer one.
#include <epoxy/gl.h>

namespace engine {

void* CurrentGLContext();
// False when there is no context (headless logic tests): GPU work is skipped.
inline bool HasGLContext() { return CurrentGLContext() != nullptr; }

} // namespace engine
