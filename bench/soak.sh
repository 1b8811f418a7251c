#!/usr/bin/env bash
# The soak's long run: every activity under random keys, clicks, taps, holds
# and waits until QUESTIONS judged answers (default 10000), then QUESTIONS/20
# runs on hostile data folders (pictures and clips cut short, empty, junk or
# FIFOs) with a 64 KB heap, in the build folder given (default build/, built
# first when its test binary is missing). Prints the soak's figures (answers,
# hours of program time, the largest process); docs/soak.md keeps those of the
# last long run.
#
#   bench/soak.sh [BUILD_DIR] [QUESTIONS] [FIRST_SEED]
#
# A failing run names its seed; QEZ_SOAK_SEED=N with a small QUESTIONS runs
# that program's script again.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build}
questions=${2:-10000}
seed=${3:-1}
tests=$build/tests/qez_e2e_tests
if [ ! -x "$tests" ]; then
  cmake -S "$root" -B "$build" -G Ninja >/dev/null
  cmake --build "$build" -j 6 --target qez qez_e2e_tests
fi
echo "== soak: $questions judged answers from seed $seed, $(basename "$build"), $(date -u +%F)"
QEZ_SOAK_QUESTIONS=$questions QEZ_SOAK_SEED=$seed \
  "$tests" --gtest_filter='Soak.*' --gtest_color=no | grep -E '^(soak:|\[  (PASSED|FAILED))|Failure|seed'
