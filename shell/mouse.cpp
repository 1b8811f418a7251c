// Until the mouse is connected to the driver, these only record that they ran.
#include "shell/mouse.h"

#include "platform/trace.h"

void MouseStart() {
  trace::Event("mouse start");
}
void MouseOff() {
  trace::Event("mouse off");
}
void MouseShow() {
  trace::Event("mouse show");
}
void MouseHide() {
  trace::Event("mouse hide");
}
