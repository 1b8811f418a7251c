/*
 * Pushes codes into the keyboard buffer and reads them back in order; each test clears it first,
 * since the buffer is shared between tests.
 */
#include "platform/keyboard.h"

#include <gtest/gtest.h>

namespace {

TEST(Keyboard, ExtendedKeyReadsAsZeroThenScanCode) {
  keyboard::Clear();
  keyboard::PushExtended(72);
  ASSERT_TRUE(KeyWaiting());
  EXPECT_EQ(ReadKeyCode(), 0);
  EXPECT_TRUE(KeyWaiting());
  EXPECT_EQ(ReadKeyCode(), 72);
  EXPECT_FALSE(KeyWaiting());
}

TEST(Keyboard, BufferHoldsFifteenCodesAndDropsTheRest) {
  keyboard::Clear();
  for (int i = 0; i < 20; ++i) keyboard::PushCode(static_cast<uint8_t>('a' + i));
  EXPECT_EQ(keyboard::CodesWaiting(), 15);
  for (int i = 0; i < 15; ++i) EXPECT_EQ(ReadKeyCode(), 'a' + i);
  EXPECT_FALSE(KeyWaiting());
}

TEST(Keyboard, ExtendedKeyIsNeverSplitWhenTheBufferIsNearlyFull) {
  keyboard::Clear();
  for (int i = 0; i < 14; ++i) keyboard::PushCode('x');
  // An extended key takes two codes, and 14 + 2 exceeds the 15 places, so neither the zero nor the
  // 80 may be stored.
  keyboard::PushExtended(80);
  EXPECT_EQ(keyboard::CodesWaiting(), 14);
  keyboard::Clear();
}

}  // namespace
