// Until this activity is written, it returns to the menu at once.
#include "activities/activities.h"

void MatchingACount() {}
