// The picture store: picture numbers to loaded, validated blocks.
#pragma once

#include <cstdint>
#include <string>

#include "pictures/picture_format.h"

// A block of L + 4 bytes: L (low, high), 255, check byte, then the file's bytes.
using PictureHandle = uint8_t*;

enum : int16_t {
  Picture_Ok = 0,
  Picture_Forgotten = 1,
  Picture_Not_Initialized = 2,
  Picture_Number_too_Big = 3,
  Picture_IO_Error = 4,
  Picture_File_Too_Big = 5,
  Picture_Data_Bad = 6,
  Graph_Error = 7,
  Wrong_Divide_Parameter = 8,
  Picture_Out_Of_Memory = -3,
};

struct PictureState {
  int16_t PictureStatus = 0;
  int16_t PictureDetail = 0;
  int16_t PictureNumber = 0;               // the picture to acquire next
  PictureHandle CurrentPicture = nullptr;  // the most recently acquired picture
  // The language pack's own pictures (those with words on them), under the
  // data folder: "lang/ru/". A picture found there is taken before the one
  // at the top of the data folder; empty for the default pack.
  std::string PackFolder;
};
extern PictureState Pictures;

extern const char* const PictureStatusNames[9];

PictureHandle LoadPicture(int16_t number);
void FreePicture(PictureHandle handle);
void AcquirePicture();
void ReleasePicture();
void ShowPictureError();

// The second line of ShowPictureError: the 23-character name of a status, also
// for the statuses the name table has no entry for.
const char* PictureStatusName(int16_t status);
// "pict<N>.grc": N's decimal text held in at most four characters.
std::string PictureFileName(int16_t number);
// The block LoadPicture would make of a file holding these bytes, for tools and
// tests that have a stream in memory. Sets PictureStatus and PictureDetail as
// LoadPicture does for the size and memory checks; not traced.
PictureHandle PictureFromBytes(const uint8_t* bytes, uint32_t length);
// True when the handle is non-null and its header checks out.
bool PictureHeaderValid(PictureHandle handle);
// L, from a valid header.
uint32_t PictureLength(PictureHandle handle);
