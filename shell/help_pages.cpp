// Until the help pages are written, the menu comes straight back.
#include "shell/help_pages.h"

void HelpPages() {}
