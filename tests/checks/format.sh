#!/usr/bin/env bash
# The C++ sources stay as .clang-format lays them out; hand-set tables stand
# between "// clang-format off" and "// clang-format on".
# Needs: clang-format
set -euo pipefail
src=$1
cd "$src"
command -v clang-format >/dev/null || { echo "clang-format is not installed"; exit 1; }
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files -co --exclude-standard '*.cpp' '*.h' | grep -v '^build')
else
  mapfile -t files < <(find . -path './build*' -prune -o -path ./node_modules -prune -o \
    \( -name '*.cpp' -o -name '*.h' \) -print)
fi
clang-format --dry-run --Werror "${files[@]}" >/dev/null 2>&1 && exit 0
bad=()
for f in "${files[@]}"; do
  [ -f "$f" ] || continue
  clang-format --dry-run --Werror "$f" >/dev/null 2>&1 || bad+=("$f")
done
if [ ${#bad[@]} -gt 0 ]; then
  echo "Not formatted (run: clang-format -i FILE):"
  printf '  %s\n' "${bad[@]}"
  exit 1
fi
