// The picture store: one file, one block, a header that proves the block.
#include "pictures/picture_store.h"

#include <cstring>
#include <string>

#include "host/trace.h"
#include "platform/files.h"
#include "platform/graph.h"
#include "platform/heap.h"
#include "platform/keyboard.h"
#include "platform/timing.h"

// Turns a picture number or bytes in memory into one heap block, a four-byte header followed by
// the drawing stream, and frees it again. Loading looks up the file, checks its size, allocates,
// reads and closes, and writes the header only once all of that has succeeded. Each load or free
// leaves its outcome in the shared Pictures state, which the error screen reads afterwards, so a
// later call replaces an unread result.
PictureState Pictures;

const char* const PictureStatusNames[9] = {
    "Picture_Ok             ", "Picture_Forgotten      ", "Picture_Not_Initialized",
    "Picture_Number_too_Big ", "Picture_IO_Error       ", "Picture_File_Too_Big   ",
    "Picture_Data_Bad       ", "Graph_Error            ", "Wrong_Divide_Parameter "};

namespace {

constexpr uint8_t kMarker = 255;

void SetOutcome(int16_t status, int16_t detail) {
  Pictures.PictureStatus = status;
  Pictures.PictureDetail = detail;
}

// The check byte is the sum of the two length bytes, wrapped to 8 bits: length 1000 gives 232, 3,
// 255, 235, and length 511 gives 255, 1, 255, 0.
void WriteHeader(PictureHandle block, uint32_t length) {
  block[0] = static_cast<uint8_t>(length % 256);
  block[1] = static_cast<uint8_t>(length / 256);
  block[2] = kMarker;
  block[3] = static_cast<uint8_t>(block[0] + block[1]);
}

// Reports through the status variables; the trace line is written by the caller.
PictureHandle LoadPictureFile(int16_t number) {
  // Only the upper end is refused; negative numbers go on to the file lookup.
  if (number > 9999) {
    SetOutcome(Picture_Number_too_Big, -1);
    return nullptr;
  }
  ByteFile file;
  // Starting as "not found" lets an empty PackFolder fall through to the data folder. Any other
  // error from the pack's file is reported instead of being hidden by the fallback.
  int16_t result = files::kFileNotFound;
  if (!Pictures.PackFolder.empty())
    result = OpenBytes(file, files::DataPath(Pictures.PackFolder + PictureFileName(number)));
  // Only a picture the pack does not have is the data folder's.
  if (result == files::kFileNotFound || result == files::kPathNotFound)
    result = OpenBytes(file, files::DataPath(PictureFileName(number)));
  if (result != 0) {
    SetOutcome(Picture_IO_Error, result);
    return nullptr;
  }
  int32_t length = 0;
  result = FileSize(file, length);
  if (result != 0) {
    CloseBytes(file);
    SetOutcome(Picture_IO_Error, result);
    return nullptr;
  }
  // The unsigned cast turns a negative length into a huge one, so this test refuses it as well.
  // The limit also keeps the length within the header's two bytes.
  if (static_cast<uint32_t>(length) > kPictureMaxBytes) {
    CloseBytes(file);
    SetOutcome(Picture_File_Too_Big, -2);
    return nullptr;
  }
  uint32_t block_bytes = static_cast<uint32_t>(length) + 4;
  PictureHandle block =
      MaxAvail() < block_bytes ? nullptr : static_cast<PictureHandle>(HeapAlloc(block_bytes));
  if (!block) {
    CloseBytes(file);
    SetOutcome(Picture_Out_Of_Memory, -1);
    return nullptr;
  }
  uint32_t count_read = 0;
  result = BlockRead(file, block + 4, static_cast<uint32_t>(length), count_read);
  // A short read without an error code also fails, as Picture_IO_Error with detail 0.
  if (result != 0 || count_read < static_cast<uint32_t>(length)) {
    HeapFree(block, block_bytes);
    CloseBytes(file);
    SetOutcome(Picture_IO_Error, result);
    return nullptr;
  }
  result = CloseBytes(file);
  if (result != 0) {
    HeapFree(block, block_bytes);
    SetOutcome(Picture_IO_Error, result);
    return nullptr;
  }
  WriteHeader(block, static_cast<uint32_t>(length));
  SetOutcome(Picture_Ok, 0);
  return block;
}

}  // namespace

// For example, 12 gives "pict12.grc" and -12345 gives "pict-123.grc".
std::string PictureFileName(int16_t number) {
  // The number's field holds four characters, so a large negative number loses
  // its last digits rather than widening the name.
  return "pict" + std::to_string(number).substr(0, 4) + ".grc";
}

// The null test must come first, since the rest reads the block's header bytes.
bool PictureHeaderValid(PictureHandle handle) {
  return handle != nullptr && handle[2] == kMarker &&
         handle[3] == static_cast<uint8_t>(handle[0] + handle[1]);
}

uint32_t PictureLength(PictureHandle handle) {
  return handle[0] + 256u * handle[1];
}

PictureHandle LoadPicture(int16_t number) {
  PictureHandle block = LoadPictureFile(number);
  trace::Event("picture load %d %d %d", number, Pictures.PictureStatus, Pictures.PictureDetail);
  return block;
}

PictureHandle PictureFromBytes(const uint8_t* bytes, uint32_t length) {
  // Checked before 4 is added, so the sum below cannot wrap around.
  if (length > kPictureMaxBytes) {
    SetOutcome(Picture_File_Too_Big, -2);
    return nullptr;
  }
  PictureHandle block =
      MaxAvail() < length + 4 ? nullptr : static_cast<PictureHandle>(HeapAlloc(length + 4));
  if (!block) {
    SetOutcome(Picture_Out_Of_Memory, -1);
    return nullptr;
  }
  if (length > 0) std::memcpy(block + 4, bytes, length);
  WriteHeader(block, length);
  SetOutcome(Picture_Ok, 0);
  return block;
}

void FreePicture(PictureHandle handle) {
  if (!PictureHeaderValid(handle)) {
    SetOutcome(Picture_Not_Initialized, -1);
    return;
  }
  // The size to free is worked out from the header, so the length bytes must not change while the
  // block is in use.
  HeapFree(handle, PictureLength(handle) + 4);
  SetOutcome(Picture_Forgotten, 0);
}

// On failure CurrentPicture is null and the call blocks for the tone and then a key. The previous
// handle is overwritten without being freed, so release it first.
void AcquirePicture() {
  Pictures.CurrentPicture = LoadPicture(Pictures.PictureNumber);
  if (Pictures.CurrentPicture) return;
  ClearDevice();
  ToneOn(440);
  WaitMs(1100);
  ToneOff();
  OutTextXY(1, 1, "error rdpic");
  ReadKeyCode();
}

void ReleasePicture() {
  FreePicture(Pictures.CurrentPicture);
}

const char* PictureStatusName(int16_t status) {
  // The range matches the table's nine entries; the negative out-of-memory status cannot index it
  // and is handled separately.
  if (status >= 0 && status <= 8) return PictureStatusNames[status];
  if (status == Picture_Out_Of_Memory) return "Out_Of_Memory          ";
  return "                       ";
}

void ShowPictureError() {
  SetTextStyle(DefaultFont, HorizDir, 2);
  SetColor(LightRed);
  ClearDevice();
  ToneOn(440);
  WaitMs(1100);
  ToneOff();
  std::string line = "error:" + std::to_string(Pictures.PictureStatus) +
                     " pic:" + std::to_string(Pictures.PictureNumber);
  OutTextXY(1, 1, line);
  OutTextXY(1, 30, PictureStatusName(Pictures.PictureStatus));
  ReadKeyCode();
}
