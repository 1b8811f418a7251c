/*
 * Draws a face with rising tones as the verdict on an answer, and plays one of four random scenes
 * in the middle ninth of the screen as a reward. RewardAnimation saves that area, lets
 * OpeningFrame clear it, runs one scene and puts the saved pixels back, so a scene must stay
 * inside the area. The scenes move things by copying saved pieces of the screen to new places.
 * Everything blocks until it has finished, and the pictures go through the shared Pictures state,
 * acquired and released once per scene.
 */
#include "activities/feedback.h"

#include <vector>

#include "pictures/picture_draw.h"
#include "pictures/picture_store.h"
#include "platform/graph.h"
#include "platform/pacing.h"
#include "platform/timing.h"
#include "shell/screen.h"
#include "shell/shell_state.h"
#include "sound/voice.h"

namespace {

// ---- saved screen regions ----

// A region saved with GetImage, in a block of exactly ImageSize bytes.
struct SavedRegion {
  int x = 0, y = 0;
  std::vector<uint8_t> image;
};

// When ImageSize gives 0 the block stays empty, and both this function and PutRegion then leave
// the screen alone.
SavedRegion SaveRegion(int x1, int y1, int x2, int y2) {
  SavedRegion region{x1, y1, std::vector<uint8_t>(ImageSize(x1, y1, x2, y2))};
  if (!region.image.empty()) GetImage(x1, y1, x2, y2, region.image.data());
  return region;
}

// The target is the x and y passed in, not the place the region came from; this is how the scenes
// move a piece.
void PutRegion(const SavedRegion& region, int x, int y, uint16_t mode) {
  if (!region.image.empty()) PutImage(x, y, region.image.data(), mode);
}

// ---- the faces ----

struct FaceStyle {
  int mouth_corner_y;  // the smile's corners rise, the frown's fall
  uint32_t base_hz;
  uint32_t step_ms;
};

// The same face is drawn over itself in colours 1 to 14, the eyes one colour ahead, so it ends in
// colour 14 with eyes in 15.
void DrawFace(const FaceStyle& face) {
  for (int c = 1; c <= 14; ++c) {
    SetColor(static_cast<uint16_t>(c));
    Circle(26, 420, 18);
    Circle(26, 420, 17);
    Line(16, face.mouth_corner_y, 21, 424);
    Line(21, 424, 31, 424);
    Line(31, 424, 36, face.mouth_corner_y);
    SetColor(static_cast<uint16_t>(c + 1));
    Circle(20, 416, 2);
    Circle(32, 416, 2);
    ToneIfEnabled(static_cast<uint32_t>(4 * c) + face.base_hz);
    WaitMs(face.step_ms);
    ToneOff();
    WaitMs(10);
  }
}

// ---- the reward animation ----

struct Thirds {
  int XA, XB, XM, YA, YB;
};

// Whole-number division: with GetMaxX 639 and GetMaxY 479, XA is 213, XB 426, XM 319, YA 159 and
// YB 319.
Thirds ScreenThirds() {
  return {GetMaxX() / 3, (2 * GetMaxX()) / 3, GetMaxX() / 2, GetMaxY() / 3, (2 * GetMaxY()) / 3};
}

// Leaves the picture acquired, so each caller must call ReleasePicture once.
void DrawRewardPicture(int16_t number, int x, int y, int16_t num, int16_t den, int16_t stretch_x) {
  Pictures.PictureNumber = number;
  AcquirePicture();
  DrawPicture(Pictures.CurrentPicture, static_cast<int16_t>(x), static_cast<int16_t>(y), num, den,
              stretch_x, 0);
}

void OpeningFrame(const Thirds& t) {
  SetFillStyle(SolidFill, LightGreen);
  // The bar's inset shrinks from 60 pixels to 0, so the green grows out from the centre.
  for (int n = 20; n >= 0; --n) {
    Bar(t.XA + 3 * n, t.YA + 3 * n, t.XB - 3 * n, t.YB - 3 * n);
    ToneIfEnabled(static_cast<uint32_t>(RandomBelow(120) + 100));
    WaitMs(10);
  }
  ToneOff();
  SetFillStyle(SolidFill, Black);
  // Five pixels of green stay as a border round the black stage.
  Bar(t.XA + 5, t.YA + 5, t.XB - 5, t.YB - 5);
}

// Picture 47, small, shaking and then sliding away.
void ShakeAndSlide(const Thirds& t) {
  DrawRewardPicture(47, t.XA + 80, t.YA + 30, 1, 3, 1);
  ReleasePicture();
  SavedRegion p1 = SaveRegion(t.XA + 106, t.YA + 42, t.XA + 110, t.YA + 46);
  // A region XORed with itself turns black, which cuts this piece out of the picture before the
  // loop draws it shaking.
  PutRegion(p1, t.XA + 106, t.YA + 42, XorPut);
  SavedRegion p2 = SaveRegion(t.XA + 83, t.YA + 65, t.XA + 93, t.YA + 80);
  SavedRegion p3 = SaveRegion(t.XA + 138, t.YA + 55, t.XA + 153, t.YA + 70);
  int j = 1;
  for (int i = 1; i <= 25; ++i) {
    PutRegion(p1, t.XA + 104 + RandomBelow(3), t.YA + 42 + j, CopyPut);
    PutRegion(p2, t.XA + 83, t.YA + 65 + 2 * j, CopyPut);
    PutRegion(p3, t.XA + 138, t.YA + 55 + 2 * j, CopyPut);
    ToneIfEnabled(static_cast<uint32_t>(110 * RandomBelow(3) + 220));
    WaitMs(100);
    ToneOff();
    j = j == 3 ? 1 : j + 1;
  }
  SavedRegion q = SaveRegion(t.XA + 65, t.YA + 28, t.XA + 202, t.YB - 5);
  for (int i = 1; i <= 25; ++i) {
    // The last step, i = 25, puts the corner at XA + 15, YA + 5, just inside the green border.
    PutRegion(q, t.XA + 65 - 2 * i, t.YA + 30 - i, CopyPut);
    ToneIfEnabled(232);
    WaitMs(4);
    ToneIfEnabled(880);
  }
  ToneOff();
}

// A picture hopping to the left.
void HopLeft(const Thirds& t) {
  static constexpr int16_t kHoppers[10] = {0, 7, 8, 12, 17, 36, 35, 10, 14, 30};
  // k is 1 to 9, so entry 0 of the table is never drawn.
  const int k = RandomBelow(9) + 1;
  DrawRewardPicture(kHoppers[k], t.XA + 80, t.YA + 30, 2, 3, 1);
  ReleasePicture();
  SavedRegion q = SaveRegion(t.XA + 80, t.YA + 30, t.XA + 202, t.YB - 5);
  int j = 1;
  for (int i = 1; i <= 45; ++i) {
    PutRegion(q, t.XA + 80 - i, t.YA + 30 - j, CopyPut);
    ++j;
    // j runs 1 to 5, lifting the picture a pixel a step before it drops back with a tone: 45 steps
    // make nine hops.
    if (j == 6) {
      j = 1;
      ToneIfEnabled(132);
      WaitMs(10);
    }
    ToneIfEnabled(80);
  }
  ToneOff();
}

// Picture 17, mirrored, with a blinking double line.
void BlinkingLine(const Thirds& t) {
  DrawRewardPicture(17, t.XA + 180, t.YA + 10, 14, 12, -1);
  SavedRegion f = SaveRegion(t.XM + 51, t.YA + 38, t.XM + 67, t.YA + 53);
  SetColor(LightRed);
  for (int i = 1; i <= 20; ++i) {
    SetFillStyle(SolidFill, Black);
    WaitMs(20);
    ToneIfEnabled(120);
    Bar(t.XM + 51, t.YA + 38, t.XM + 67, t.YA + 53);
    Line(t.XM + 51, t.YA + 38, t.XM + 58, t.YA + 33);
    Line(t.XM + 51, t.YA + 37, t.XM + 58, t.YA + 32);
    WaitMs(40);
    PutRegion(f, t.XM + 51, t.YA + 38, CopyPut);
    ToneIfEnabled(880);
  }
  ToneOff();
  ReleasePicture();
}

// On the machines this was made for, one line of the spray took about this
// long to draw (with its tone change); 8000 of them make the spray last about
// two seconds, seen growing and heard buzzing.
constexpr uint32_t kSprayLineUs = 240;

uint16_t SprayColour() {
  // Black is one of the five, so about one line in five wipes out part of the earlier ones.
  static constexpr uint16_t kColours[5] = {Red, LightRed, Yellow, Magenta, Black};
  return kColours[RandomBelow(5)];
}

// Picture 47, mirrored, with a spray of coloured lines.
void Spray(const Thirds& t) {
  DrawRewardPicture(47, t.XA + 130, t.YA + 10, 5, 12, -1);
  SavedRegion g = SaveRegion(t.XM + 9, t.YA + 43, t.XM + 101, t.YA + 80);
  pacing::PaceBegin();
  for (int i = 1; i <= 80; ++i) {
    for (int line = 0; line < 100; ++line) {
      SetColor(SprayColour());
      // Separate statements fix the order of the random draws, which C++ leaves open between the
      // arguments of one call.
      const int x = t.XM + 20 + RandomBelow(i);  // x before y
      const int y = t.YA + 50 + RandomBelow(i / 3);
      Line(t.XM + 10, t.YA + 42, x, y);
      ToneIfEnabled(static_cast<uint32_t>(RandomBelow(50) + 120));
      pacing::PaceStep(kSprayLineUs);
    }
    const int x = t.XM + 40 + RandomBelow(i / 2);
    const int y = t.YA + 50 + RandomBelow(i / 3);
    Circle(x, y, 2);
    ToneIfEnabled(440);
  }
  ToneOff();
  // At i = 80 the lines reach at most XM + 99, YA + 75, within the saved region's right and lower
  // edges.
  PutRegion(g, t.XM + 9, t.YA + 43, CopyPut);
  ReleasePicture();
}

}  // namespace

// Only the tone depends on the setting; the callers' waits run regardless, so the timing holds
// with the sound off.
void ToneIfEnabled(uint32_t frequency) {
  if (SoundOn()) ToneOn(frequency);
}

void HappyFace() {
  // Mouth corners at 420 lie above its middle at 424; the tones climb from 204 to 256 Hz in 14
  // steps of about 60 ms.
  DrawFace({420, 200, 50});
  if (Voice.VoiceMode != VoiceOff) PlayPraiseClip();
}

void SadFace() {
  DrawFace({427, 100, 55});
  if (Voice.VoiceMode != VoiceOff) PlayRetryClip();
}

void RewardAnimation() {
  const Thirds t = ScreenThirds();
  // Must come before OpeningFrame, which paints over the question.
  SavedRegion centre = SaveRegion(t.XA, t.YA, t.XB, t.YB);
  OpeningFrame(t);
  switch (RandomBelow(4) + 1) {
    case 1:
      ShakeAndSlide(t);
      break;
    case 2:
      HopLeft(t);
      break;
    case 3:
      BlinkingLine(t);
      break;
    default:
      Spray(t);
      break;
  }
  WaitMs(100);
  PutRegion(centre, t.XA, t.YA, CopyPut);
  // Colour and fill style stay as the scene left them, so later drawing must set its own, as
  // DrawAnswerMarker does with its fill.
  SetLineStyle(SolidLn, 0, NormWidth);
}
