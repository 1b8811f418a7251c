// What start-up takes over and the shutdown gives back; the glyph table.
#include <gtest/gtest.h>

#include <string>

#include "platform/audio.h"
#include "platform/devices/card.h"
#include "platform/graph.h"
#include "platform/machine.h"
#include "shell/glyph_table.h"
#include "shell/shell_state.h"
#include "shell/startup.h"
#include "sound/voice.h"

namespace {

TEST(ShellStartup, GlyphTableHoldsTheTwentySevenLettersAndNothingElse) {
  for (int code = 128; code < 256; ++code) {
    int set = 0;
    for (int row = 0; row < 8; ++row) set += GlyphTable[8 * (code - 128) + row] != 0;
    if (code <= 0x9A)
      EXPECT_GE(set, 3) << code;
    else
      EXPECT_EQ(set, 0) << code;
  }
}

TEST(ShellStartup, TheProgramsGlyphsAreDrawnUntilShutdownPutsTheOldFontBack) {
  machine::Reset();
  Shell.MouseOn = 0;
  const uint8_t* before = machine::UpperFont();
  startup::TakeOverMachine();
  EXPECT_EQ(machine::UpperFont(), GlyphTable);
  // Alef, drawn at size 1, is its glyph's rows.
  SetColor(White);
  OutTextXY(0, 0, "\x80");
  for (int row = 0; row < 8; ++row)
    for (int col = 0; col < 8; ++col)
      EXPECT_EQ(GetPixel(col, row) != 0, ((GlyphTable[row] >> (7 - col)) & 1) != 0)
          << col << ", " << row;
  startup::PutMachineBack();
  EXPECT_EQ(machine::UpperFont(), before);
}

TEST(ShellStartup, ShutdownReleasesAReadyVoiceDriverWhateverTheVoiceMode) {
  machine::Reset();
  audio::Reset();
  card::Attach(0x220, 7);
  const machine::InterruptHandler irq_before = machine::GetIntVec(0x0F);
  startup::TakeOverMachine();
  Voice.CardReady = false;
  Voice.VoiceMode = VoiceCard;
  DetectSoundCard();
  // Every build has the card: not finding it is a fault.
  EXPECT_TRUE(Voice.CardReady);
  EXPECT_NE(machine::GetIntVec(0x0F), irq_before);
  // Voice turned off in the settings after the card was found.
  Voice.VoiceMode = VoiceOff;
  startup::PutMachineBack();
  EXPECT_EQ(machine::GetIntVec(0x0F), irq_before);
  card::Detach();
  machine::Reset();
  Voice.CardReady = false;
  Voice.VoiceMode = VoiceOff;
  Voice.CardBasePort = 0x220;
  Voice.CardIrq = 7;
}

}  // namespace
