#pragma once
// The garage's interface, wired to its controller: the top bar (back, level, sign-in, settings,
// money), the main menu and its seven menus, the cars menu with the ten place buttons and the
// stat panel, the shared purchase buttons, the drum and wheel-side toggle, the way out to the
// city and the dealer, and the screenshot button of the free car view.
class GarageMain;
class Settings;

namespace content {
void MakeGarageInterface(GarageMain& garage, Settings* settings);
} // namespace content
