/*
 * Asks SDL for the current context, but just once video has started.
 */
#include "engine/render/GLContext.h"

#include <SDL.h>

namespace engine {

void* CurrentGLContext() { return SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GL_GetCurrentContext() : nullptr; }

} // namespace engine
