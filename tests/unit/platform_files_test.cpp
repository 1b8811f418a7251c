#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/links.h"
#include "host/outputs.h"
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

// The names in a folder, sorted.
std::vector<std::string> Names(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

mode_t ModeOf(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 ? st.st_mode : 0;
}

int16_t Replace(const std::string& name, const std::string& line) {
  TextFile f;
  int16_t result = CreateTextReplacing(f, name);
  if (result != 0) return result;
  WriteLine(f, line);
  return CloseText(f);
}

TEST(TextFiles, ReplacingWriteKeepsTheOldFileUntilTheNewOneIsComplete) {
  std::string dir = TempDir();
  std::string name = dir + "/set.dat";
  std::ofstream(name, std::ios::binary) << "1111\r\n";
  ::chmod(name.c_str(), 0640);
  TextFile f;
  ASSERT_EQ(CreateTextReplacing(f, name), 0);
  ASSERT_EQ(WriteLine(f, "0101"), 0);
  EXPECT_EQ(Slurp(name), "1111\r\n");  // not replaced yet
  ASSERT_EQ(CloseText(f), 0);
  EXPECT_EQ(Slurp(name), "0101\r\n");
  EXPECT_EQ(ModeOf(name) & 07777, 0640u);  // the owner's choice stays
  EXPECT_EQ(Names(dir), std::vector<std::string>{"set.dat"});
}

TEST(TextFiles, ReplacingWriteMakesANewFileAsAPlainCreateWould) {
  std::string dir = TempDir();
  const mode_t old_mask = ::umask(022);
  EXPECT_EQ(Replace(dir + "/set.dat", "0110"), 0);
  ::umask(old_mask);
  EXPECT_EQ(Slurp(dir + "/set.dat"), "0110\r\n");
  EXPECT_EQ(ModeOf(dir + "/set.dat") & 07777, 0644u);
}

TEST(TextFiles, ReplacingWriteNeverWritesThroughANamePlantedBesideTheFile) {
  // Links of the names a temporary file might be given, pointing at a file
  // the user may write, must neither be written through nor stop the write.
  std::string dir = TempDir();
  std::string victim = dir + "/victim";
  std::ofstream(victim, std::ios::binary) << "precious";
  for (const char* planted : {"set.dat.new", "set.dat.tmp", "set.dat~", ".set.dat"})
    ASSERT_EQ(::symlink(victim.c_str(), (dir + "/" + planted).c_str()), 0);
  ASSERT_EQ(Replace(dir + "/set.dat", "0110"), 0);
  EXPECT_EQ(Slurp(victim), "precious");
  EXPECT_EQ(Slurp(dir + "/set.dat"), "0110\r\n");
  EXPECT_TRUE(S_ISREG(ModeOf(dir + "/set.dat")));
  EXPECT_EQ(Names(dir).size(), 6u);  // the planted names, the victim and set.dat
}

TEST(TextFiles, ReplacingWriteLeavesAReadOnlyFileAlone) {
  // A parent's way to lock the settings; the superuser respects it too.
  std::string dir = TempDir();
  std::string name = dir + "/set.dat";
  std::ofstream(name, std::ios::binary) << "1111\r\n";
  ::chmod(name.c_str(), 0444);
  TextFile f;
  EXPECT_EQ(CreateTextReplacing(f, name), files::kAccessDenied);
  EXPECT_EQ(WriteLine(f, "0000"), files::kFileNotOpen);
  EXPECT_EQ(CloseText(f), files::kFileNotOpen);
  EXPECT_EQ(Slurp(name), "1111\r\n");
  EXPECT_EQ(ModeOf(name) & 07777, 0444u);
  EXPECT_EQ(Names(dir), std::vector<std::string>{"set.dat"});
}

// The superuser ignores a folder's permissions, so the write is tried as an
// ordinary user then: in a child that gives up the superuser's rights for
// those of "nobody", whose folder it is. The child's exit code is the result.
int16_t ReplaceAsAnOrdinaryUser(const std::string& dir, const std::string& name,
                                const std::string& line) {
  if (::geteuid() != 0) return Replace(name, line);
  constexpr uid_t kNobody = 65534;
  if (::chown(dir.c_str(), kNobody, kNobody) != 0) return -1;
  const pid_t child = ::fork();
  if (child == 0) {
    if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(255);
    ::_exit(static_cast<uint8_t>(Replace(name, line)));
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return static_cast<int16_t>(WEXITSTATUS(status));
}

TEST(TextFiles, ReplacingWriteInAReadOnlyDirectoryFailsAndKeepsTheOldFile) {
  std::string dir = TempDir();
  std::string name = dir + "/set.dat";
  std::ofstream(name, std::ios::binary) << "1111\r\n";
  ::chmod(dir.c_str(), 0555);
  EXPECT_EQ(ReplaceAsAnOrdinaryUser(dir, name, "0000"), files::kAccessDenied);
  ::chmod(dir.c_str(), 0755);
  EXPECT_EQ(Slurp(name), "1111\r\n");
  EXPECT_EQ(Names(dir), std::vector<std::string>{"set.dat"});
}

TEST(TextFiles, ReplacingWriteThroughALinkReplacesWhatItPointsAt) {
  std::string dir = TempDir();
  ASSERT_EQ(::mkdir((dir + "/keep").c_str(), 0755), 0);
  std::string target = dir + "/keep/settings";
  std::ofstream(target, std::ios::binary) << "1111\r\n";
  ASSERT_EQ(::symlink("keep/settings", (dir + "/set.dat").c_str()), 0);
  ASSERT_EQ(Replace(dir + "/set.dat", "0101"), 0);
  EXPECT_TRUE(S_ISLNK(ModeOf(dir + "/set.dat")));
  EXPECT_EQ(Slurp(target), "0101\r\n");
  EXPECT_EQ(Names(dir + "/keep"), std::vector<std::string>{"settings"});

  // A link to nothing makes no file at its far end; a link to a device or a
  // folder is not written either.
  for (const char* to : {"keep/none", "/dev/null", "keep"}) {
    SCOPED_TRACE(to);
    std::string name = dir + "/other.dat";
    ::unlink(name.c_str());
    ASSERT_EQ(::symlink(to, name.c_str()), 0);
    EXPECT_NE(Replace(name, "0101"), 0);
    EXPECT_TRUE(S_ISLNK(ModeOf(name)));
  }
  EXPECT_EQ(Names(dir + "/keep"), std::vector<std::string>{"settings"});
}

TEST(TextFiles, ReplacingWriteDoesNotFollowAStrangersLink) {
  // In a shared folder someone else's link could point at any file of ours.
  if (::geteuid() != 0) GTEST_SKIP() << "making a link of another user needs the superuser";
  std::string dir = TempDir();
  std::string victim = dir + "/victim";
  std::ofstream(victim, std::ios::binary) << "precious";
  std::string name = dir + "/set.dat";
  ASSERT_EQ(::symlink(victim.c_str(), name.c_str()), 0);
  ASSERT_EQ(::lchown(name.c_str(), 4242, 4242), 0);
  EXPECT_EQ(Replace(name, "0110"), files::kAccessDenied);
  EXPECT_EQ(Slurp(victim), "precious");
  // The folder's owner's links are trusted, as the kernel trusts them.
  ASSERT_EQ(::chown(dir.c_str(), 4242, 4242), 0);
  EXPECT_EQ(Replace(name, "0110"), 0);
  EXPECT_EQ(Slurp(victim), "0110\r\n");
}

TEST(TextFiles, ReplacingWriteJudgesEveryLinkOnTheWay) {
  // The user's own link to a link planted in a shared sticky folder, or to a
  // path through a planted link to a folder, must not reach the planter's
  // target either.
  if (::geteuid() != 0) GTEST_SKIP() << "making a link of another user needs the superuser";
  constexpr uid_t kStranger = 4242;
  const std::string dir = TempDir();
  const std::string shared = dir + "/shared";
  ASSERT_EQ(::mkdir(shared.c_str(), 01777), 0);
  ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
  ASSERT_EQ(::mkdir((dir + "/private").c_str(), 0700), 0);
  const std::string victim = dir + "/private/victim";
  std::ofstream(victim, std::ios::binary) << "precious";
  auto plant = [&](const std::string& to, const std::string& name) {
    ASSERT_EQ(::symlink(to.c_str(), (shared + "/" + name).c_str()), 0);
    ASSERT_EQ(::lchown((shared + "/" + name).c_str(), kStranger, kStranger), 0);
  };
  plant(victim, "to-file");
  plant(dir + "/private", "to-folder");
  const struct {
    const char* what;
    std::string to;
  } cases[] = {
      {"a planted link", "shared/to-file"},
      {"a link to a planted link", dir + "/mine-too"},
      {"a path through a planted link", "shared/to-folder/victim"},
  };
  ASSERT_EQ(::symlink("shared/to-file", (dir + "/mine-too").c_str()), 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = dir + "/set.dat";
    ::unlink(name.c_str());
    ASSERT_EQ(::symlink(c.to.c_str(), name.c_str()), 0);
    EXPECT_EQ(Replace(name, "0110"), files::kAccessDenied);
    EXPECT_EQ(Slurp(victim), "precious");
    EXPECT_TRUE(S_ISLNK(ModeOf(name)));
  }
  // Once the folder is the planter's own, its links are trusted all the way,
  // as the kernel trusts them; every link stays a link.
  ASSERT_EQ(::chown(shared.c_str(), kStranger, kStranger), 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = dir + "/set.dat";
    ::unlink(name.c_str());
    ASSERT_EQ(::symlink(c.to.c_str(), name.c_str()), 0);
    EXPECT_EQ(Replace(name, c.what), 0);
    EXPECT_EQ(Slurp(victim), std::string(c.what) + "\r\n");
    EXPECT_TRUE(S_ISLNK(ModeOf(name)));
  }
  EXPECT_TRUE(S_ISLNK(ModeOf(shared + "/to-file")));
  EXPECT_EQ(Names(dir + "/private"), std::vector<std::string>{"victim"});
}

TEST(SpecialFiles, AnythingButARegularFileIsRefusedAtOnce) {
  // A FIFO would block the open for ever, /dev/zero a line read.
  ::alarm(20);
  std::string dir = TempDir();
  ASSERT_EQ(::mkfifo((dir + "/fifo").c_str(), 0644), 0);
  ASSERT_EQ(::symlink("/dev/zero", (dir + "/zero").c_str()), 0);
  ASSERT_EQ(::symlink("fifo", (dir + "/to-fifo").c_str()), 0);
  ASSERT_EQ(::mkdir((dir + "/folder").c_str(), 0755), 0);
  for (const char* name : {"fifo", "zero", "to-fifo", "folder"}) {
    SCOPED_TRACE(name);
    const std::string path = dir + "/" + name;
    TextFile t;
    EXPECT_EQ(OpenTextRead(t, path), files::kAccessDenied);
    EXPECT_EQ(t.handle, nullptr);
    ByteFile b;
    EXPECT_EQ(OpenBytes(b, path), files::kAccessDenied);
    EXPECT_EQ(b.handle, nullptr);
    uint16_t handle = 9, error = 0;
    EXPECT_FALSE(DosOpen(path, 0, handle, error));
    EXPECT_EQ(handle, 0);
    EXPECT_EQ(error, files::kAccessDenied);
    int16_t result = 0;
    EXPECT_EQ(files::OpenRegular(path, O_RDONLY, result), -1);
    EXPECT_EQ(result, files::kAccessDenied);
    // Nor is such a file replaced by a write.
    EXPECT_EQ(Replace(path, "0110"), files::kAccessDenied);
  }
  EXPECT_TRUE(S_ISFIFO(ModeOf(dir + "/fifo")));
  // A regular file opened this way reads as usual, without O_NONBLOCK.
  std::ofstream(dir + "/plain", std::ios::binary) << "1011\r\n";
  int16_t result = 9;
  int fd = files::OpenRegular(dir + "/plain", O_RDONLY, result);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
  ::close(fd);
  ::alarm(0);
}

TEST(TextFiles, ATemporaryIsSweptOnlyWhenNobodyHoldsIt) {
  // Two programs in one folder: one start-up must not take the file another
  // is writing; what a killed write left is removed.
  const std::string dir = TempDir();
  const std::string name = dir + "/set.dat";
  TextFile writing;
  ASSERT_EQ(CreateTextReplacing(writing, name), 0);
  ASSERT_EQ(WriteLine(writing, "0110"), 0);
  const std::string abandoned = dir + "/set.dat.qez-a1B2c3";
  std::ofstream(abandoned, std::ios::binary) << "01";
  const std::string not_ours = dir + "/set.dat.qez-d4E5f6";
  std::ofstream(not_ours, std::ios::binary) << "01";
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown(not_ours.c_str(), 4242, 4242), 0);
  }
  // Without another user to give it to, the stranger's file is ours, and swept.
  EXPECT_EQ(files::RemoveAbandonedTemporaries(name), root ? 1 : 2);
  const std::string writing_name = writing.temp_name.substr(dir.size() + 1);
  std::vector<std::string> expected = {writing_name};
  if (root) expected.push_back("set.dat.qez-d4E5f6");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Names(dir), expected);
  ASSERT_EQ(CloseText(writing), 0);
  EXPECT_EQ(Slurp(name), "0110\r\n");
  // Through the user's own link, the folder of the file it leads to.
  ASSERT_EQ(::mkdir((dir + "/keep").c_str(), 0755), 0);
  ASSERT_EQ(::rename(name.c_str(), (dir + "/keep/set.dat").c_str()), 0);
  ASSERT_EQ(::symlink("keep/set.dat", name.c_str()), 0);
  std::ofstream(dir + "/keep/set.dat.qez-g7H8i9", std::ios::binary) << "01";
  EXPECT_EQ(files::RemoveAbandonedTemporaries(name), 1);
  EXPECT_EQ(Names(dir + "/keep"), std::vector<std::string>{"set.dat"});
}

TEST(Outputs, AnOutputNeverReplacesAKeptFileADeviceOrAFifo) {
  const std::string dir = TempDir();
  const std::string settings = dir + "/set.dat";
  std::ofstream(settings, std::ios::binary) << "1011\r\n";
  ASSERT_EQ(::symlink("set.dat", (dir + "/page.html").c_str()), 0);
  ASSERT_EQ(::mkfifo((dir + "/fifo").c_str(), 0644), 0);
  files::KeepFromOutputs(files::Kept::Settings, settings);
  EXPECT_EQ(files::WriteOutput(dir + "/page.html", "<html>"), files::kSharingViolation);
  EXPECT_EQ(files::WriteOutput(settings, "<html>"), files::kSharingViolation);
  int16_t result = 0;
  EXPECT_EQ(files::CreateOutputStream(settings, result), nullptr);
  EXPECT_EQ(result, files::kSharingViolation);
  // The program's own write of it goes on.
  EXPECT_EQ(Replace(settings, "0110"), 0);
  files::KeepFromOutputs(files::Kept::Settings, "");
  EXPECT_EQ(files::WriteOutput(dir + "/fifo", "x"), files::kAccessDenied);
  EXPECT_EQ(files::WriteOutput("/dev/null", "x"), files::kAccessDenied);
  EXPECT_TRUE(S_ISFIFO(ModeOf(dir + "/fifo")));
  EXPECT_EQ(Slurp(settings), "0110\r\n");
  EXPECT_EQ(Names(dir), (std::vector<std::string>{"fifo", "page.html", "set.dat"}));
}

TEST(TextFiles, AHugeLineIsNotScannedToItsEnd) {
  // 64 GiB without a line end, made sparse: scanning it through would take
  // minutes.
  ::alarm(20);
  std::string dir = TempDir();
  std::string name = dir + "/set.dat";
  int fd = ::open(name.c_str(), O_WRONLY | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  if (::ftruncate(fd, off_t{64} << 30) != 0) GTEST_SKIP() << "no sparse files here";
  ::close(fd);
  TextFile f;
  ASSERT_EQ(OpenTextRead(f, name), 0);
  std::string line;
  EXPECT_EQ(ReadLine(f, line), 0);
  EXPECT_EQ(line, std::string(255, '\0'));
  EXPECT_EQ(CloseText(f), 0);
  ::alarm(0);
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
