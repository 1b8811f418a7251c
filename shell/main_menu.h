// The main menu: the hub every screen and activity comes back to.
#pragma once

#include <cstdint>

// Draws the whole menu and plays the title tune.
void DrawMainMenu();
// DrawMainMenu, then reads keys until one names a menu entry; leaves it in MenuKey.
void GetMenuChoice();

// The child-proof mode: the keys that end the program or open the settings
// (ESC, 0, O) count only when held down for three seconds, a parent's long
// press; a child's tap is dropped like any key without a meaning. KioskLets
// is true when key counts now: at once outside that mode or for any other
// key, else after waiting (keyboard::HeldFor) for the hold or the key's
// release.
inline constexpr uint32_t kParentHoldMs = 3000;
bool KioskLets(uint8_t key);
