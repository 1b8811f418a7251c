// The two pages of explanation behind the menu's 'H'.
#pragma once

void HelpPages();
