// The picture store against real files: names, limits, the header, every
// status and detail, the heap, the error screens and the trace.
#include "pictures/picture_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/trace.h"
#include "pictures/picture_draw.h"
#include "platform/files.h"
#include "platform/graph.h"
#include "platform/heap.h"
#include "platform/keyboard.h"
#include "platform/timing.h"

namespace {

// Checks loading, freeing and the error screens of pictures against real files in a fresh
// temporary folder per fixture test, which is set as the data folder. The store reports through
// the shared Pictures state, so a test acts first and then reads status and detail with Last()
// before another call overwrites them. Heap use, the frame buffer, the key queue and the trace are
// global too, so the tests compare them before and after a call. Expected screens are drawn by
// hand, copied with Screen() and compared byte for byte.
std::string TempDir() {
  std::string t = ::testing::TempDir() + "qez-pictures-XXXXXX";
  // mkdtemp writes the unique name over the X's in place, so it needs the string's own buffer.
  return ::mkdtemp(t.data());
}

void WriteFile(const std::string& path, const std::string& bytes) {
  // The stream is a temporary, closed at the end of this statement, so the bytes are in the file
  // before a load opens it.
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct Outcome {
  int status, detail;
  bool operator==(const Outcome&) const = default;
};
// Lets a failed EXPECT_EQ print the pair as, say, (4, 2).
std::ostream& operator<<(std::ostream& o, const Outcome& r) {
  return o << "(" << r.status << ", " << r.detail << ")";
}
Outcome Last() {
  return {Pictures.PictureStatus, Pictures.PictureDetail};
}

class PictureStore : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = TempDir();
    files::SetDataDir(dir_);
    heap::SetBudget(heap::kDefaultBudget);
    int16_t driver = 0, mode = 0;
    InitGraph(driver, mode, "");
    // Tests count the waiting codes, so none may be left from an earlier test.
    keyboard::Clear();
  }
  void TearDown() override {
    // A failed ASSERT leaves the test body at once and can skip its own Close, which would leave
    // the trace open for the next test.
    trace::Close();
    heap::SetBudget(heap::kDefaultBudget);
  }
  std::string dir_;
};

// The four header bytes are the length, low byte first, then 255, then a check byte that equals
// the sum of the first two here: 300 bytes is 1 * 256 + 44, giving 44, 1, 255, 45. 16384 bytes is
// the largest size accepted; one more gives status 5. An empty file still loads, as a header
// alone.
TEST_F(PictureStore, LoadsFilesByNumber) {
  struct Case {
    int number;
    const char* file;  // written before loading, unless null
    size_t bytes;
    Outcome expected;
    uint8_t header[4];
  } cases[] = {
      {47, "pict47.grc", 3, {0, 0}, {3, 0, 255, 3}},
      {0, "pict0.grc", 1, {0, 0}, {1, 0, 255, 1}},
      {9999, "pict9999.grc", 300, {0, 0}, {44, 1, 255, 45}},
      {-5, "pict-5.grc", 1, {0, 0}, {1, 0, 255, 1}},
      {-1234, "pict-123.grc", 1, {0, 0}, {1, 0, 255, 1}},  // the number's field holds four
      {12, "pict12.grc", 0, {0, 0}, {0, 0, 255, 0}},
      {13, "pict13.grc", 16384, {0, 0}, {0, 64, 255, 64}},
      {14, "pict14.grc", 16385, {5, -2}, {}},
      {15, nullptr, 0, {4, files::kFileNotFound}, {}},
      {10000, "pict10000.grc", 1, {3, -1}, {}},  // refused before any file is touched
  };
  for (const Case& c : cases) {
    std::string content(c.bytes, '\0');
    // Steps of 7 repeat only after 256 bytes, so a shifted or misplaced part of the file shows up
    // in the comparison.
    for (size_t i = 0; i < c.bytes; ++i) content[i] = static_cast<char>(i * 7 + 1);
    if (c.file) WriteFile(dir_ + "/" + c.file, content);
    uint32_t heap_before = heap::InUse();
    PictureHandle h = LoadPicture(static_cast<int16_t>(c.number));
    EXPECT_EQ(Last(), c.expected) << c.number;
    if (c.expected.status != 0) {
      EXPECT_EQ(h, nullptr) << c.number;
      // A refused load must give back whatever it took on the way.
      EXPECT_EQ(heap::InUse(), heap_before) << c.number;
      continue;
    }
    ASSERT_NE(h, nullptr) << c.number;
    EXPECT_EQ(0, std::memcmp(h, c.header, 4)) << c.number;
    EXPECT_EQ(0, std::memcmp(h + 4, content.data(), c.bytes)) << c.number;
    // The block is the file plus its four header bytes, so pict47 with 3 bytes takes 7.
    EXPECT_EQ(heap::InUse(), heap_before + c.bytes + 4) << c.number;
    FreePicture(h);
    EXPECT_EQ(Last(), (Outcome{1, 0})) << c.number;
    EXPECT_EQ(heap::InUse(), heap_before) << c.number;
  }
}

// A missing file has status 4 as well; only the detail tells the two apart.
TEST_F(PictureStore, ADirectoryInPlaceOfTheFileIsAnIoError) {
  ASSERT_EQ(::mkdir((dir_ + "/pict5.grc").c_str(), 0755), 0);
  EXPECT_EQ(LoadPicture(5), nullptr);
  EXPECT_EQ(Last(), (Outcome{4, files::kAccessDenied}));
}

// A file of 100 bytes needs 104 with its header, so 103 free bytes must fail and 104 just suffice.
// The budget is a total that includes what is already in use, hence the sums with InUse().
TEST_F(PictureStore, TheHeapMustHoldTheWholeBlock) {
  WriteFile(dir_ + "/pict3.grc", std::string(100, '\x7b'));
  heap::SetBudget(heap::InUse() + 103);
  EXPECT_EQ(LoadPicture(3), nullptr);
  EXPECT_EQ(Last(), (Outcome{-3, -1}));
  EXPECT_EQ(heap::InUse() + 103, heap::InUse() + MaxAvail());  // nothing was taken

  heap::SetBudget(heap::InUse() + 104);
  PictureHandle h = LoadPicture(3);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(MaxAvail(), 0u);
  FreePicture(h);
  EXPECT_EQ(MaxAvail(), 104u);
}

TEST_F(PictureStore, FreeRefusesHandlesWithoutAValidHeader) {
  WriteFile(dir_ + "/pict1.grc", "}");
  PictureHandle h = LoadPicture(1);
  ASSERT_NE(h, nullptr);
  uint32_t in_use = heap::InUse();
  FreePicture(nullptr);
  EXPECT_EQ(Last(), (Outcome{2, -1}));
  for (int byte : {2, 3}) {
    // Spoils the 255 mark (to 239), then the check byte. The same XOR below puts the byte back, so
    // the last FreePicture finds a valid header again.
    h[byte] ^= 0x10;
    FreePicture(h);
    EXPECT_EQ(Last(), (Outcome{2, -1}));
    EXPECT_EQ(heap::InUse(), in_use);
    h[byte] ^= 0x10;
  }
  FreePicture(h);
  EXPECT_EQ(Last(), (Outcome{1, 0}));
}

TEST_F(PictureStore, EveryLoadAndDrawingIsTraced) {
  std::string trace_path = dir_ + "/trace.txt";
  ASSERT_TRUE(trace::Open(trace_path));
  WriteFile(dir_ + "/pict2.grc", "}");
  PictureHandle h = LoadPicture(2);
  DrawPicture(h, 0, 0, 1, 1, 1, 0);
  // A denominator of zero is refused with status 8, and the refusal is traced like a drawing that
  // succeeds.
  DrawPicture(h, 0, 0, 1, 0, 1, 0);
  FreePicture(h);
  LoadPicture(3);
  LoadPicture(20000);
  trace::Close();
  std::istringstream lines(Slurp(trace_path));
  std::vector<std::string> events;
  // Drops the first field of each line, up to the first space, so that only the event's text is
  // compared. FreePicture adds no line.
  for (std::string line; std::getline(lines, line);)
    events.push_back(line.substr(line.find(' ') + 1));
  EXPECT_EQ(events,
            (std::vector<std::string>{"picture load 2 0 0", "picture draw 0 0", "picture draw 8 -1",
                                      "picture load 3 4 2", "picture load 20000 3 -1"}));
}

// What a screen looks like when drawn step by step by hand.
std::vector<uint8_t> Screen() {
  // A copy, because the frame buffer itself changes with the next drawing.
  return std::vector<uint8_t>(Framebuffer(), Framebuffer() + kScreenWidth * kScreenHeight);
}

TEST_F(PictureStore, AFailedAcquireShowsTheShortErrorScreen) {
  SetColor(Yellow);
  SetTextStyle(DefaultFont, HorizDir, 2);
  ClearDevice();
  OutTextXY(1, 1, "error rdpic");
  std::vector<uint8_t> expected = Screen();

  SetFillStyle(SolidFill, Blue);
  // Covers the hand-drawn screen, so the routine must clear the whole display itself to match it.
  Bar(0, 0, 639, 479);
  std::string trace_path = dir_ + "/trace.txt";
  ASSERT_TRUE(trace::Open(trace_path));
  keyboard::PushCode('x');
  keyboard::PushCode('y');
  Pictures.PictureNumber = 31;
  uint64_t start = timing::NowMs();
  AcquirePicture();
  trace::Close();
  EXPECT_EQ(Pictures.CurrentPicture, nullptr);
  // Exactly 1100 ms must pass on the program's clock during the error screen.
  EXPECT_EQ(timing::NowMs() - start, 1100u);
  EXPECT_EQ(keyboard::CodesWaiting(), 1);  // one key consumed
  EXPECT_EQ(Screen(), expected);
  std::string trace = Slurp(trace_path);
  EXPECT_NE(trace.find("picture load 31 4 2\n"), std::string::npos);
  EXPECT_LT(trace.find("tone 440"), trace.find("tone off"));
  // 120 is the code of 'x', the first key pushed; 'y' must stay in the queue.
  EXPECT_NE(trace.find("read 120"), std::string::npos);

  // The caller carries on with the null handle: nothing drawn, nothing freed.
  DrawPicture(Pictures.CurrentPicture, 0, 0, 1, 1, 1, 0);
  EXPECT_EQ(Last(), (Outcome{2, -1}));
  ReleasePicture();
  EXPECT_EQ(Last(), (Outcome{2, -1}));
  EXPECT_EQ(Screen(), expected);
}

TEST_F(PictureStore, ASuccessfulAcquireLeavesTheScreenAndKeysAlone) {
  WriteFile(dir_ + "/pict7.grc", "}");
  SetFillStyle(SolidFill, Blue);
  Bar(0, 0, 639, 479);
  // A full blue screen makes a stray clear or text visible in the comparison.
  std::vector<uint8_t> before = Screen();
  keyboard::PushCode('x');
  Pictures.PictureNumber = 7;
  AcquirePicture();
  ASSERT_NE(Pictures.CurrentPicture, nullptr);
  EXPECT_EQ(Last(), (Outcome{0, 0}));
  EXPECT_EQ(keyboard::CodesWaiting(), 1);
  EXPECT_EQ(Screen(), before);
  ReleasePicture();
  EXPECT_EQ(Last(), (Outcome{1, 0}));
}

// The first line joins status and picture number, minus signs included; the second is the status
// name padded to 23 characters.
TEST_F(PictureStore, ShowPictureErrorReportsTheStatusAndItsName) {
  struct Case {
    int status, number;
    const char* first_line;
    const char* name;
  } cases[] = {
      {6, 47, "error:6 pic:47", "Picture_Data_Bad       "},
      {4, 3, "error:4 pic:3", "Picture_IO_Error       "},
      {-3, 47, "error:-3 pic:47", "Out_Of_Memory          "},
      {8, -2, "error:8 pic:-2", "Wrong_Divide_Parameter "},
  };
  for (const Case& c : cases) {
    ClearDevice();
    SetTextStyle(DefaultFont, HorizDir, 2);
    SetColor(LightRed);
    OutTextXY(1, 1, c.first_line);
    OutTextXY(1, 30, c.name);
    std::vector<uint8_t> expected = Screen();

    // Direction, size and colour all differ from those checked after the call, so the routine has
    // to set them itself.
    SetTextStyle(DefaultFont, VertDir, 1);
    SetColor(Green);
    Pictures.PictureStatus = static_cast<int16_t>(c.status);
    Pictures.PictureNumber = static_cast<int16_t>(c.number);
    keyboard::PushCode(13);
    ShowPictureError();
    EXPECT_EQ(Screen(), expected) << c.first_line;
    EXPECT_EQ(keyboard::CodesWaiting(), 0);
    TextSettingsType text;
    GetTextSettings(text);
    EXPECT_EQ(text.charsize, 2);  // the routine's style stays in force
    EXPECT_EQ(text.direction, HorizDir);
    EXPECT_EQ(GetColor(), LightRed);
  }
}

// The range runs well past the named statuses, so a number without a name must give 23 characters
// too. "Picture_Ok" gets 13 spaces, while "Picture_Not_Initialized" fills the width exactly.
TEST(PictureStatusNames, EveryStatusHasA23CharacterName) {
  for (int status = -40; status <= 40; ++status)
    EXPECT_EQ(std::strlen(PictureStatusName(static_cast<int16_t>(status))), 23u) << status;
  EXPECT_STREQ(PictureStatusName(0), "Picture_Ok             ");
  EXPECT_STREQ(PictureStatusName(2), "Picture_Not_Initialized");
  EXPECT_STREQ(PictureStatusName(-3), "Out_Of_Memory          ");
}

}  // namespace
