// Until the activities are written, each returns to the menu at once.
#include "activities/activities.h"

void BiggestOrSmallest() {}
void MatchingSectors() {}
void ReadingTheDial() {}
void ComparingGroups() {}
void MatchingACount() {}
void AddingTwoGroups() {}
void FindTheMissing() {}
