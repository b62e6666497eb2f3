#pragma once
// Registers every scene builder and resource maker the game uses. Called once at start-up
// (and by tests that want the real content).
namespace content {
void RegisterAll();
}
