// Placeholder start-up until the shell is built: a screen and one key.
#include "shell/startup.h"

#include "platform/graph.h"
#include "platform/keyboard.h"

void ProgramMain() {
  int16_t driver = 0, mode = 0;
  InitGraph(driver, mode, "");
  SetFillStyle(SolidFill, LightRed);
  Bar(50, 323, 589, 474);
  ReadKeyCode();
  CloseGraph();
}
