// The mouse, through the mouse driver: started and stopped with the settings,
// its cursor shown only while an answer is awaited.
#pragma once

void MouseStart();
void MouseOff();
void MouseShow();
void MouseHide();
