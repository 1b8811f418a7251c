// Drawing a loaded picture at an origin, scale, stretch and angle.
#pragma once

#include <cstdint>

#include "pictures/picture_format.h"
#include "pictures/picture_store.h"

// Sets PictureStatus and PictureDetail on every path; the caller's colour, fill,
// text and line settings are put back before it returns.
void DrawPicture(PictureHandle handle, int16_t origin_x, int16_t origin_y, int16_t scale_num,
                 int16_t scale_den, int16_t stretch_x, double angle);

// Status 6 details of the drawing stream.
enum : int16_t {
  kDetailBadKind = -4,
  kDetailNoRecordStart = -5,
  kDetailPolylineTooLong = -6,
  kDetailTooManyPoints = -7,
  kDetailTextTooLong = -8,
  kDetailStreamEnds = -9,  // the stream ran out before its end mark
};
