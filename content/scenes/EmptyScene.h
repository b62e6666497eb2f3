#pragma once
namespace content {
// "empty": nothing but the clear colour; the window's first scene until the shell exists.
void RegisterEmptyScene();
}
