#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/files.h"

namespace {

std::string TempDir() {
  std::string t = ::testing::TempDir() + "qez-files-XXXXXX";
  return ::mkdtemp(t.data());
}

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(TextFiles, ReadsLinesWithoutTheirEndsAndCutsThemAt255) {
  std::string dir = TempDir();
  std::ofstream(dir + "/t.txt", std::ios::binary) << "1011\r\nsecond\n"
                                                  << std::string(300, 'x') << "\n";
  TextFile f;
  ASSERT_EQ(OpenTextRead(f, dir + "/t.txt"), 0);
  std::string line;
  EXPECT_EQ(ReadLine(f, line), 0);
  EXPECT_EQ(line, "1011");
  EXPECT_EQ(ReadLine(f, line), 0);
  EXPECT_EQ(line, "second");
  EXPECT_EQ(ReadLine(f, line), 0);
  EXPECT_EQ(line, std::string(255, 'x'));
  EXPECT_EQ(CloseText(f), 0);
}

TEST(TextFiles, WritesLinesEndingInCrLf) {
  std::string dir = TempDir();
  TextFile f;
  ASSERT_EQ(CreateText(f, dir + "/w.txt"), 0);
  ASSERT_EQ(WriteLine(f, "1011"), 0);
  ASSERT_EQ(CloseText(f), 0);
  EXPECT_EQ(Slurp(dir + "/w.txt"), "1011\r\n");
}

TEST(TextFiles, FailuresGiveDosCodesAndLeaveNothingOpen) {
  std::string dir = TempDir();
  TextFile f;
  EXPECT_EQ(OpenTextRead(f, dir + "/missing.dat"), files::kFileNotFound);
  EXPECT_EQ(f.handle, nullptr);
  std::string line = "old";
  EXPECT_EQ(ReadLine(f, line), files::kFileNotOpen);
  EXPECT_EQ(line, "");
  EXPECT_EQ(OpenTextRead(f, dir), files::kAccessDenied);  // a directory
  EXPECT_EQ(OpenTextRead(f, dir + "/no/such/dir/f"), files::kFileNotFound);
  // A later, unrelated operation sees only its own result.
  std::ofstream(dir + "/ok.txt") << "x\n";
  EXPECT_EQ(OpenTextRead(f, dir + "/ok.txt"), 0);
  EXPECT_EQ(CloseText(f), 0);
}

TEST(TextFiles, ReplacingWriteKeepsTheOldFileUntilTheNewOneIsComplete) {
  std::string dir = TempDir();
  std::string name = dir + "/set.dat";
  std::ofstream(name, std::ios::binary) << "1111\r\n";
  TextFile f;
  ASSERT_EQ(CreateTextReplacing(f, name), 0);
  ASSERT_EQ(WriteLine(f, "0101"), 0);
  EXPECT_EQ(Slurp(name), "1111\r\n");  // not replaced yet
  ASSERT_EQ(CloseText(f), 0);
  EXPECT_EQ(Slurp(name), "0101\r\n");
  EXPECT_NE(::access((name + ".new").c_str(), F_OK), 0);
}

TEST(TextFiles, ReplacingWriteInAReadOnlyDirectoryFailsAndKeepsTheOldFile) {
  if (::geteuid() == 0) GTEST_SKIP() << "root ignores directory permissions";
  std::string dir = TempDir();
  std::string name = dir + "/set.dat";
  std::ofstream(name, std::ios::binary) << "1111\r\n";
  ::chmod(dir.c_str(), 0555);
  TextFile f;
  EXPECT_EQ(CreateTextReplacing(f, name), files::kAccessDenied);
  EXPECT_EQ(WriteLine(f, "0000"), files::kFileNotOpen);
  EXPECT_EQ(CloseText(f), files::kFileNotOpen);
  ::chmod(dir.c_str(), 0755);
  EXPECT_EQ(Slurp(name), "1111\r\n");
}

TEST(TextFiles, ReplacingWriteThatCannotMakeItsNewFileKeepsTheOldOne) {
  // Works for root too, which directory permissions do not stop.
  std::string dir = TempDir();
  std::string name = dir + "/set.dat";
  std::ofstream(name, std::ios::binary) << "1111\r\n";
  ASSERT_EQ(::mkdir((name + ".new").c_str(), 0755), 0);
  TextFile f;
  EXPECT_NE(CreateTextReplacing(f, name), 0);
  EXPECT_NE(CloseText(f), 0);
  EXPECT_EQ(Slurp(name), "1111\r\n");
}

TEST(ByteFiles, SizeAndShortReadsAreReported) {
  std::string dir = TempDir();
  std::ofstream(dir + "/p.grc", std::ios::binary) << "{abc}";
  ByteFile f;
  ASSERT_EQ(OpenBytes(f, dir + "/p.grc"), 0);
  int32_t size = 0;
  EXPECT_EQ(FileSize(f, size), 0);
  EXPECT_EQ(size, 5);
  char buf[16];
  uint32_t got = 0;
  EXPECT_EQ(BlockRead(f, buf, 16, got), 0);
  EXPECT_EQ(got, 5u);
  EXPECT_EQ(CloseBytes(f), 0);
  EXPECT_EQ(CloseBytes(f), files::kFileNotOpen);
  EXPECT_EQ(OpenBytes(f, dir + "/none.grc"), files::kFileNotFound);
}

TEST(DosHandles, OpenReadSeekClose) {
  std::string dir = TempDir();
  std::ofstream(dir + "/c.voc", std::ios::binary) << "0123456789";
  uint16_t handle = 0, error = 0;
  EXPECT_FALSE(DosOpen(dir + "/missing.voc", 0, handle, error));
  EXPECT_EQ(handle, 0);
  EXPECT_EQ(error, files::kFileNotFound);
  ASSERT_TRUE(DosOpen(dir + "/c.voc", 0, handle, error));
  EXPECT_GE(handle, 5);
  uint32_t position = 0, got = 0;
  EXPECT_TRUE(DosSeek(handle, 4, 0, position));
  char buf[4];
  EXPECT_TRUE(DosRead(handle, buf, 4, got));
  EXPECT_EQ(std::string(buf, got), "4567");
  EXPECT_TRUE(DosClose(handle));
  EXPECT_FALSE(DosClose(handle));
  EXPECT_FALSE(DosRead(handle, buf, 4, got));
}

TEST(DataDirectory, NamesAreJoinedToTheDirectory) {
  files::SetDataDir("/opt/qez/data");
  EXPECT_EQ(files::DataPath("pict47.grc"), "/opt/qez/data/pict47.grc");
  files::SetDataDir("rel/");
  EXPECT_EQ(files::DataPath("tov.voc"), "rel/tov.voc");
  files::SetDataDir("");
  EXPECT_EQ(files::DataPath("tov.voc"), "tov.voc");
}

}  // namespace
