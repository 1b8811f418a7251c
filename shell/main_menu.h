// The main menu: the hub every screen and activity comes back to.
#pragma once

// Draws the whole menu and plays the title tune.
void DrawMainMenu();
// DrawMainMenu, then reads keys until one names a menu entry; leaves it in MenuKey.
void GetMenuChoice();
