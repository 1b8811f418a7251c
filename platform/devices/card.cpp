// Placeholder until the card is built: no device on the bus.
#include "platform/devices/card.h"

namespace card {
void Attach(uint16_t, int) {}
void Detach() {}
}  // namespace card
