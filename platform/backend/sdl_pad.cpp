/*
 * Turns SDL controller events into pad buttons for the pointer module. Take sorts the events: an
 * added device goes to Open, a removed one to Close, and a button through PadOf to
 * pointer::PadButton. Open and Close share one map, which holds each handle from its opening until
 * its removal.
 */
#include "platform/backend/sdl_pad.h"

#include <SDL2/SDL.h>

#include <map>

#include "platform/pointer.h"

namespace sdl_pad {
namespace {

struct PadState {
  bool started = false;
  // Keyed by instance id, since a removed event names the controller by that id and not by its
  // device index.
  std::map<SDL_JoystickID, SDL_GameController*> open;
} pads;

void Open(int device_index) {
  if (!SDL_IsGameController(device_index)) return;
  SDL_GameController* controller = SDL_GameControllerOpen(device_index);
  if (!controller) return;
  const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
  if (pads.open.count(id)) {
    SDL_GameControllerClose(controller);  // already open: SDL counts each open
    return;
  }
  pads.open[id] = controller;
}

void Close(SDL_JoystickID id) {
  auto it = pads.open.find(id);
  if (it == pads.open.end()) return;
  SDL_GameControllerClose(it->second);
  pads.open.erase(it);
}

// Writes `pad` only when it returns true; on false the caller's variable may still be
// uninitialised.
bool PadOf(uint8_t button, pointer::Pad& pad) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return pad = pointer::Pad::kUp, true;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return pad = pointer::Pad::kDown, true;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return pad = pointer::Pad::kLeft, true;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return pad = pointer::Pad::kRight, true;
    case SDL_CONTROLLER_BUTTON_A:
      return pad = pointer::Pad::kA, true;
    case SDL_CONTROLLER_BUTTON_B:
      return pad = pointer::Pad::kB, true;
    case SDL_CONTROLLER_BUTTON_START:
      return pad = pointer::Pad::kStart, true;
    default:
      return false;
  }
}

}  // namespace

void Start() {
  if (pads.started) return;
  pads.started = true;
  // The controllers already plugged in arrive as "added" events.
  SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool Take(const SDL_Event& e) {
  pointer::Pad pad;
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
      // Here `which` is a device index; in the removed event below it is an instance id.
      Open(e.cdevice.which);
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      Close(e.cdevice.which);
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      // A button without a mapping is still taken, so Take returns true for it.
      if (PadOf(e.cbutton.button, pad)) pointer::PadButton(pad, e.type == SDL_CONTROLLERBUTTONDOWN);
      return true;
    default:
      return false;
  }
}

}  // namespace sdl_pad
