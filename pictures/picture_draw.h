// Drawing a loaded picture at an origin, scale, stretch and angle.
#pragma once

#include <cstdint>

#include "pictures/picture_store.h"

void DrawPicture(PictureHandle handle, int16_t origin_x, int16_t origin_y, int16_t scale_num,
                 int16_t scale_den, int16_t stretch_x, double angle);
