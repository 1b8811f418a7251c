// The record of answers: what one answer costs the child (the write into a
// record that already holds a year of daily play), and how large that year
// makes the file. "file_kb" is the record with its write-ahead log.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "host/progress.h"

namespace {

// A generous day: half an hour of play, about 120 answers (a question with
// its feedback takes some 15 s), a few of them finds of the search game.
constexpr int kAnswersPerDay = 120;
constexpr int kDays = 365;

double FileKb(const std::string& path) {
  double total = 0;
  for (const char* tail : {"", "-wal"}) {
    struct stat st;
    if (::stat((path + tail).c_str(), &st) == 0) total += static_cast<double>(st.st_size);
  }
  return total / 1024;
}

void RemoveRecord(const std::string& path) {
  for (const char* tail : {"", "-wal", "-shm"}) std::remove((path + tail).c_str());
}

void BM_RecordAnswerAfterAYear(benchmark::State& state) {
  const std::string path = "/tmp/qez_bench_progress_" + std::to_string(::getpid()) + ".sqlite";
  RemoveRecord(path);
  progress::Start(path);
  for (int i = 0; i < kDays * kAnswersPerDay; ++i) {
    const char key = static_cast<char>('1' + i % 9);
    progress::Record(key, key == '9' ? progress::Kind::kFind : progress::Kind::kAnswer, i % 4 != 0,
                     static_cast<uint32_t>(2000 + i % 5000));
  }
  const double year_kb = FileKb(path);
  for (auto _ : state) progress::Record('4', progress::Kind::kAnswer, true, 3100);
  progress::Stop();
  state.counters["file_kb"] = year_kb;
  RemoveRecord(path);
}
BENCHMARK(BM_RecordAnswerAfterAYear)->Unit(benchmark::kMicrosecond)->Iterations(2000);

}  // namespace
