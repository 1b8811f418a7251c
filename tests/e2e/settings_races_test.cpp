// Two programs in one folder, both rewriting set.dat as fast as they can and
// killed at random moments: whoever looks at the file, then or afterwards,
// finds four digits and CR LF.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "harness.h"

namespace {

bool IsSettingsLine(const std::string& s) {
  if (s.size() != 6 || s[4] != '\r' || s[5] != '\n') return false;
  for (int i = 0; i < 4; ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  return true;
}

// A program that writes nothing for this long is killed all the same; the
// checks after the trials then fail.
constexpr std::chrono::seconds kNoWriteLimit(20);

ino_t FileInode(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

pid_t Spawn(const std::string& dir, const std::string& script, int seed) {
  return e2e::SpawnQez({"--headless", "--script", script, "--data-dir", QEZ_RUNTIME_DATA_DIR,
                        "--seed", std::to_string(seed), "--card", "none"},
                       dir);
}

TEST(SettingsRaces, TwoProgramsKilledAtRandomNeverLeaveTheFileBroken) {
  const std::string dir = e2e::MakeTempDir();
  const std::string set_dat = dir + "/set.dat";
  e2e::WriteFile(set_dat, "1011\r\n");
  // The settings screen entered and left again and again, the mouse flag
  // toggled each time.
  std::string script = "key SPACE\nkey 2\nwait 1000\n";
  for (int i = 0; i < 2000; ++i)
    script += "key 0\nwait 40\nkey ENTER\nwait 40\nkey ESC\nwait 800\n";
  e2e::WriteFile(dir + "/script.txt", script);

  std::mt19937 random(20261220);
  std::set<std::string> seen;
  int looks = 0;
  for (int trial = 0; trial < 30; ++trial) {
    SCOPED_TRACE(trial);
    pid_t a = Spawn(dir, "script.txt", 2 * trial + 1);
    pid_t b = Spawn(dir, "script.txt", 2 * trial + 2);
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    // Look at the file while both write, then kill each at its own moment,
    // counted from the first write of the trial: a slow (sanitized, loaded)
    // start-up must not use the moments up before anything is written. A
    // write replaces the file, so it is seen as a new inode.
    const auto start = std::chrono::steady_clock::now();
    const ino_t unwritten = FileInode(set_dat);
    std::optional<std::chrono::steady_clock::time_point> written;
    const std::chrono::microseconds kill_a(random() % 100000), kill_b(random() % 100000);
    bool a_alive = true, b_alive = true;
    while (a_alive || b_alive) {
      const std::string contents = e2e::ReadFile(set_dat);
      ++looks;
      ASSERT_TRUE(IsSettingsLine(contents)) << "'" << contents << "'";
      seen.insert(contents);
      const auto now = std::chrono::steady_clock::now();
      if (!written && (FileInode(set_dat) != unwritten || now - start > kNoWriteLimit))
        written = now;
      if (!written) continue;
      const auto elapsed = now - *written;
      if (a_alive && elapsed >= kill_a)
        ::kill(a, SIGKILL), ::waitpid(a, nullptr, 0), a_alive = false;
      if (b_alive && elapsed >= kill_b)
        ::kill(b, SIGKILL), ::waitpid(b, nullptr, 0), b_alive = false;
    }
    ASSERT_TRUE(IsSettingsLine(e2e::ReadFile(set_dat)));
  }
  // The writes really happened while the file was watched.
  EXPECT_GE(seen.size(), 2u);
  EXPECT_GT(looks, 100);
  // A program killed mid-write may leave its own new file behind, no more.
  int left = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    left += e.path().filename().string().rfind("set.dat.", 0) == 0;
  EXPECT_LE(left, 2 * 30);
  std::printf("%d looks, %zu different contents, %d new files left by kills\n", looks, seen.size(),
              left);
}

}  // namespace
