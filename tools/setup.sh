# Shared by ./run and ./test: installs the Debian packages the build needs when
# they are missing, then configures and builds into the given directory.
# Usage: source tools/setup.sh; qez_install_packages; qez_build DIR [cmake args...]

# What building and running the program need (./run): the compiler and build
# tools, the libraries, and espeak-ng and sox for tools/make_clips.sh.
QEZ_PACKAGES=(
  cmake ninja-build pkg-config g++
  libsdl2-dev libadplug-dev libpng-dev libfribidi-dev
  libsqlite3-dev libsndfile1-dev libsamplerate0-dev
  espeak-ng sox
)
# What ./test adds: GoogleTest and Benchmark, clang and clang-format (the
# sanitizers' run time, whose package is named for clang's version, comes
# after clang: qez_install_clang_runtime), the desktop's validators and groff for the install
# check, an X server and its tools for the window check, and debhelper and
# lintian for the package check.
QEZ_TEST_PACKAGES=(
  clang clang-format
  libgtest-dev libgmock-dev libbenchmark-dev
  desktop-file-utils appstream groff-base xvfb x11-utils xdotool
  debhelper lintian
)
# The browser build (tools/web, ./run --web): Emscripten, Node.js for it,
# dpkg-dev for apt-get source and tcl for SQLite's one-file source. Its test
# adds Chromium (QEZ_WEB_TEST_PACKAGES).
QEZ_WEB_PACKAGES=(emscripten dpkg-dev nodejs tcl)
QEZ_WEB_TEST_PACKAGES=(chromium)

# qez_install_packages [PACKAGE...]: the given packages, else QEZ_PACKAGES.
qez_install_packages() {
  local wanted=("$@")
  [ ${#wanted[@]} -eq 0 ] && wanted=("${QEZ_PACKAGES[@]}")
  local missing=()
  local p
  for p in "${wanted[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$p")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
      echo "These Debian packages are missing and sudo is not available: ${missing[*]}" >&2
      return 1
    fi
    sudo=(sudo)
  fi
  # Another install running at the same time (a second build, the desktop's
  # updater) holds dpkg's lock for a while: wait for it instead of failing.
  local wait_lock=(-o DPkg::Lock::Timeout=600)
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get "${wait_lock[@]}" update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get "${wait_lock[@]}" install -y -qq \
    --no-install-recommends "${missing[@]}"
}

# qez_install_clang_runtime: the sanitizers' and libFuzzer's run time for the
# clang that is installed (libclang-rt-N-dev, N its major version), so a
# machine whose clang is not Debian 12's still gets the matching one.
qez_install_clang_runtime() {
  local major
  major=$(clang -dumpversion 2>/dev/null | cut -d. -f1)
  if [ -z "$major" ]; then
    echo "clang is not installed: no sanitizer run time to match" >&2
    return 1
  fi
  qez_install_packages "libclang-rt-$major-dev"
}

# Parallel jobs for builds and ctest: $QEZ_JOBS, else every processor.
qez_jobs() {
  local n=${QEZ_JOBS:-}
  [ -n "$n" ] || n=$(nproc 2>/dev/null || echo 2)
  echo "$n"
}

# qez_build DIR [--target 'T...'] [cmake arguments...]: configures (quietly; CMake's
# warnings still show) and builds DIR, a folder of QEZ_ROOT. Each caller keeps
# to its own folders: a folder configured with other compilers would be
# reconfigured and rebuilt from scratch.
qez_build() {
  local dir=$1
  shift
  local target=()
  if [ "${1:-}" = "--target" ]; then  # one or more names, in one word
    local names
    read -ra names <<<"$2"
    target=(--target "${names[@]}")
    shift 2
  fi
  cmake -S "$QEZ_ROOT" -B "$QEZ_ROOT/$dir" -G Ninja "$@" >/dev/null
  cmake --build "$QEZ_ROOT/$dir" -j "$(qez_jobs)" "${target[@]}"
}

# playwright-core, as tests/web/package-lock.json pins it, in BUILD/web/node
# (made again when the lock changes): what drives the page in Chromium (its
# test, bench/page_cpu.sh). Prints the folder.
qez_page_driver() {
  local root node_dir=$1/web/node
  root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
  local lock=$root/tests/web/package-lock.json
  if ! cmp -s "$lock" "$node_dir/package-lock.json" ||
    [ ! -d "$node_dir/node_modules/playwright-core" ]; then
    rm -rf "$node_dir"
    mkdir -p "$node_dir"
    cp "$root/tests/web/package.json" "$lock" "$node_dir/"
    (cd "$node_dir" && npm ci --no-audit --no-fund --loglevel=error) >&2
  fi
  echo "$node_dir"
}

