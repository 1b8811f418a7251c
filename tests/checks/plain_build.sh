#!/usr/bin/env bash
# A packager's plain configuration on a machine without the optional tools
# (no Emscripten, Chromium, X server, sound server, clang-format, validators):
# with BUILD_TESTING=OFF nothing of the tests is built and GoogleTest is not
# looked for; with the defaults the tests that need those tools are not
# registered, nor the package check that installs on the machine, and the
# bench and fuzz targets are off. Configures only: the build and its tests are
# the rest of the suite.
set -euo pipefail
src=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "$*"
  exit 1
}

# A PATH of everything in /usr/bin but the optional tools, and CMake told to
# look for programs on that PATH alone.
bare=$work/bin
mkdir "$bare"
ln -s /usr/bin/* "$bare/" 2>/dev/null || true
optional=(emcc em++ emcmake chromium chromium-browser Xvfb xvfb-run xdotool xwininfo
  clang-format desktop-file-validate appstreamcli groff pulseaudio pactl parec node npm)
for tool in "${optional[@]}"; do rm -f "$bare/$tool"; done
configure() {  # configure FOLDER CMAKE-ARGS...
  local dir=$work/$1
  shift
  env PATH="$bare" "$(command -v cmake)" -S "$src" -B "$dir" -G Ninja \
    -DCMAKE_IGNORE_PATH="/usr/local/bin;/usr/local/sbin;/usr/bin;/usr/sbin;/bin;/sbin" \
    -DCMAKE_CXX_COMPILER=g++ -DCMAKE_C_COMPILER=gcc "$@" >"$dir.log" 2>&1 || {
    cat "$dir.log"
    fail "configuring with $* failed"
  }
}
targets() {  # targets FOLDER: every target of the build, one a line
  ninja -C "$work/$1" -t targets all | sed 's/:.*//' >"$work/$1.targets"
  cat "$work/$1.targets"
}

# GoogleTest and Benchmark made unfindable: a find_package that requires them fails.
# The home page is given as a packager would: the metainfo names it and the
# screenshots under it.
configure off -DBUILD_TESTING=OFF -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
  -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON -DQEZ_HOMEPAGE_URL=https://example.org/qez
metainfo=$work/off/desktop/org.qez.qez.metainfo.xml
for want in '<url type="homepage">https://example.org/qez</url>' \
  '<image>https://example.org/qez/docs/screens.png</image>'; do
  grep -qF "$want" "$metainfo" || fail "the metainfo has no $want"
done
built=$(targets off | grep -E '^(qez_[a-z0-9]*_tests|qez_bench|fuzz_[a-z_]*)$' || true)
[ -z "$built" ] || fail "BUILD_TESTING=OFF still builds: $built"
grep -qx qez "$work/off.targets" || fail "BUILD_TESTING=OFF does not build the program"

configure plain
tests=$(cd "$work/plain" && ctest -N | sed -n 's/^ *Test *#[0-9]*: //p')
for unwanted in web_page check_window check_format check_install check_package; do
  ! grep -qx "$unwanted" <<<"$tests" || fail "$unwanted is registered without its tools"
done
grep -qx check_layering <<<"$tests" || fail "the checks that need no tool are not registered"
built=$(targets plain | grep -E '^(qez_bench|fuzz_[a-z_]*)$' || true)
[ -z "$built" ] || fail "the bench and fuzz targets are built by default: $built"
echo "packager checks passed"
