// LoadTune on arbitrary bytes, then a few hundred ticks of the player on the
// speaker and on an FM chip: a tune must be refused or played, never crash,
// read beyond its tables or hang a tick. The first byte chooses the device.
#include <cstddef>
#include <cstdint>

#include "platform/audio.h"
#include "platform/machine.h"
#include "sound/tune_player.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  machine::Reset();
  audio::Reset();
  TunePlayer.FmInUse = (data[0] & 1) != 0;
  if (!LoadTune(data + 1, size - 1)) return 0;
  for (int tick = 0; tick < 600; ++tick) AdvanceVoices();
  AllNotesOff();
  return 0;
}
