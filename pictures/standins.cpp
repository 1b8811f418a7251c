// Stand-ins until the picture subsystem is built: nothing loads.
#include "pictures/picture_draw.h"
#include "pictures/picture_store.h"

// Gives the picture functions bodies that load, free and draw nothing, with LoadPicture returning
// null, and defines Pictures and the name table as well, so it cannot be linked into one program
// with picture_store.cpp.
PictureState Pictures;
const char* const PictureStatusNames[9] = {
    "Picture_Ok             ", "Picture_Forgotten      ", "Picture_Not_Initialized",
    "Picture_Number_too_Big ", "Picture_IO_Error       ", "Picture_File_Too_Big   ",
    "Picture_Data_Bad       ", "Graph_Error            ", "Wrong_Divide_Parameter "};

PictureHandle LoadPicture(int16_t) { return nullptr; }
void FreePicture(PictureHandle) {}
void AcquirePicture() { Pictures.CurrentPicture = nullptr; }
void ReleasePicture() {}
void ShowPictureError() {}
void DrawPicture(PictureHandle, int16_t, int16_t, int16_t, int16_t, int16_t, double) {}
