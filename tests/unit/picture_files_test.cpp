// The pictures the program ships, the language packs' own too: each loads,
// draws cleanly at every scale the program uses and stays inside the box its
// screens leave for it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "pictures/picture_draw.h"
#include "pictures/picture_store.h"
#include "platform/files.h"
#include "platform/graph.h"
#include "platform/heap.h"
#include "tools/picture/pic_source.h"

namespace {

// Loads each of the pictures 1 to 48, draws it at every scale listed for it and compares the lit
// pixels with a box given in picture units. UsesOf supplies the scales and BoxOf the box. The raw
// file is also walked record by record, so that a copy without its texts can be drawn and measured
// alone. The framebuffer and the status in Pictures are shared by all drawings, so each one needs
// a cleared screen first and its status read before the next call.
struct Use {
  int16_t num, den, stretch;
};

// Where the screens draw each picture.
std::vector<Use> UsesOf(int n) {
  // A child's picture: on the screen that asks who plays, and in the picker.
  if (n == 47) return {{2, 2, 1}, {1, 3, 1}, {5, 12, -1}, {1, 4, 1}, {1, 9, 1}};
  if (n == 48) return {{2, 3, 1}, {1, 2, 1}, {1, 5, 1}};
  std::vector<Use> uses = {{1, 6, 1},   {7, 24, 1}, {1, 3, 1}, {4, 10, 1},
                           {10, 16, 1}, {2, 3, 1},  {1, 2, 1}, {1, 5, 1}};
  if (n == 17) uses.push_back({14, 12, -1});
  return uses;
}

struct Box {
  int x0, y0, x1, y1;  // picture units
};

Box BoxOf(int n) {
  if (n == 47) return {0, 0, 270, 300};
  if (n == 48) return {0, 30, 140, 160};  // the dial's answer place
  return {0, 0, 180, 180};
}

std::string GrcPath(int n) {
  return std::string(QEZ_RUNTIME_DATA_DIR) + "/pict" + std::to_string(n) + ".grc";
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  std::string t = s.str();
  return {t.begin(), t.end()};
}

bool HasTextRecord(const pic::Walk& walk) {
  return std::any_of(walk.records.begin(), walk.records.end(),
                     [](const pic::Span& s) { return s.kind == 6; });
}

// The stream without its text records, whose positions are not scaled.
std::vector<uint8_t> WithoutTexts(const std::vector<uint8_t>& stream, const pic::Walk& walk) {
  std::vector<uint8_t> out;
  for (const pic::Span& s : walk.records)
    if (s.kind != 6)
      out.insert(out.end(), stream.begin() + s.offset, stream.begin() + s.offset + s.length);
  out.push_back(EndMark);
  return out;
}

struct Bounds {
  // The limits start inside out, so the first lit pixel sets all four. If none is found x1 stays
  // -1, which is what Empty tests.
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
  bool Empty() const { return x1 < 0; }
};

Bounds DrawnBounds() {
  Bounds b;
  const uint8_t* fb = Framebuffer();
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x)
      if (fb[y * kScreenWidth + x] != Black) {
        b.x0 = std::min(b.x0, x), b.x1 = std::max(b.x1, x);
        b.y0 = std::min(b.y0, y), b.y1 = std::max(b.y1, y);
      }
  return b;
}

// A pack's picture (from_pack) is loaded from the pack's folder, as the
// store does while the pack is in use.
void CheckPicture(int n, const std::vector<uint8_t>& stream, bool from_pack = false) {
  SCOPED_TRACE("pict" + std::to_string(n) + (from_pack ? " of " + Pictures.PackFolder : ""));
  EXPECT_LT(stream.size(), kPictureMaxBytes / 2);
  pic::Walk walk = pic::WalkRecords(stream);
  EXPECT_TRUE(walk.complete);
  EXPECT_EQ(walk.end_mark + 1, stream.size()) << "bytes after the end mark";
  // A word or number that must grow and shrink with its picture is drawn in
  // strokes; only the default pack's book has its title in text.
  bool wants_text = n == 24 && !from_pack;
  if (wants_text || n == 47 || from_pack) {
    EXPECT_EQ(HasTextRecord(walk), wants_text);
  }

  PictureHandle whole = LoadPicture(static_cast<int16_t>(n));
  ASSERT_NE(whole, nullptr) << Pictures.PictureStatus << " " << Pictures.PictureDetail;
  std::vector<uint8_t> shapes = WithoutTexts(stream, walk);
  PictureHandle no_text = PictureFromBytes(shapes.data(), static_cast<uint32_t>(shapes.size()));
  Box box = BoxOf(n);
  for (const Use& use : UsesOf(n)) {
    SCOPED_TRACE("at " + std::to_string(use.num) + "/" + std::to_string(use.den) +
                 (use.stretch < 0 ? " mirrored" : ""));
    double s = static_cast<double>(use.num) / use.den;
    int ox = 150 + (use.stretch < 0 ? static_cast<int>(std::ceil(box.x1 * s)) : 0), oy = 100;
    ClearDevice();
    DrawPicture(whole, static_cast<int16_t>(ox), static_cast<int16_t>(oy), use.num, use.den,
                use.stretch, 0);
    EXPECT_EQ(Pictures.PictureStatus, Picture_Ok) << "detail " << Pictures.PictureDetail;
    if (use.num == 1 && use.den == 6) {
      // Activity 7 copies a cell of 51 x 33 pixels: texts and all must fit.
      Bounds all = DrawnBounds();
      EXPECT_LE(all.x1, ox + 50);
      EXPECT_LE(all.y1, oy + 32);
    }

    ClearDevice();
    DrawPicture(no_text, static_cast<int16_t>(ox), static_cast<int16_t>(oy), use.num, use.den,
                use.stretch, 0);
    ASSERT_EQ(Pictures.PictureStatus, Picture_Ok);
    Bounds b = DrawnBounds();
    ASSERT_FALSE(b.Empty()) << "nothing drawn";
    // One pixel of slack for outlines drawn on the rounded edge.
    int left = use.stretch < 0 ? ox - static_cast<int>(std::ceil(box.x1 * s))
                               : ox + static_cast<int>(std::floor(box.x0 * s));
    int right = use.stretch < 0 ? ox - static_cast<int>(std::floor(box.x0 * s))
                                : ox + static_cast<int>(std::ceil(box.x1 * s));
    EXPECT_GE(b.x0, left - 1);
    EXPECT_LE(b.x1, right + 1);
    EXPECT_GE(b.y0, oy + static_cast<int>(std::floor(box.y0 * s)) - 1);
    EXPECT_LE(b.y1, oy + static_cast<int>(std::ceil(box.y1 * s)) + 1);
  }
  FreePicture(no_text);
  FreePicture(whole);
}

TEST(ShippedPictures, EveryPictureDrawsInsideItsBox) {
  files::SetDataDir(QEZ_RUNTIME_DATA_DIR);
  heap::SetBudget(heap::kDefaultBudget);
  int16_t driver = 0, mode = 0;
  InitGraph(driver, mode, "");
  std::string missing;
  for (int n = 1; n <= 48; ++n) {
    std::ifstream probe(GrcPath(n));
    // A file that cannot be opened is noted and skipped, so one run names all the missing numbers.
    if (!probe) {
      missing += " " + std::to_string(n);
      continue;
    }
    CheckPicture(n, ReadBytes(GrcPath(n)));
  }
  EXPECT_EQ(missing, "") << "pictures not yet in data/pictures:" << missing;
}

TEST(ShippedPictures, EveryPacksOwnPictureDrawsInsideItsBox) {
  files::SetDataDir(QEZ_RUNTIME_DATA_DIR);
  heap::SetBudget(heap::kDefaultBudget);
  int16_t driver = 0, mode = 0;
  InitGraph(driver, mode, "");
  namespace fs = std::filesystem;
  int checked = 0;
  for (const fs::directory_entry& pack : fs::directory_iterator(QEZ_RUNTIME_DATA_DIR "/lang")) {
    for (const fs::directory_entry& file : fs::directory_iterator(pack.path())) {
      const std::string name = file.path().filename().string();
      if (name.rfind("pict", 0) != 0 || file.path().extension() != ".grc") continue;
      Pictures.PackFolder = "lang/" + pack.path().filename().string() + "/";
      CheckPicture(std::stoi(name.substr(4)), ReadBytes(file.path().string()), true);
      ++checked;
    }
  }
  Pictures.PackFolder.clear();
  EXPECT_GT(checked, 0) << "no pack has pictures of its own";
}

}  // namespace
