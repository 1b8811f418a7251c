// The nine activities behind the menu keys. Each asks questions until NextKey
// is ESC, then returns to the main menu; those that share a screen tell their
// forms apart by MenuKey.
#pragma once

void BiggestOrSmallest();  // '1'
void MatchingSectors();    // '2' and '3'
void ReadingTheDial();     // '4'
void ComparingGroups();    // '5' and '6'
void MatchingACount();     // '7'
void AddingTwoGroups();    // '8'
void FindTheMissing();     // '9'
