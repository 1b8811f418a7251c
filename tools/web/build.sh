#!/usr/bin/env bash
# Builds the page from the tree: tools/web/build.sh HOST_BUILD_DIR
#
# HOST_BUILD_DIR is a built desktop build of this tree (its data tools made the
# texts, glyphs, tune, pictures and clips). The browser build goes beside it,
# in HOST_BUILD_DIR/web:
#   emcache/    a writable copy of Emscripten's cache (Debian's is frozen)
#   deps/       SDL2, libbinio and AdPlug for wasm (deps.sh), kept between builds
#   tree/       the CMake build of tools/web
#   tree/site/  the page: index.html, icon.svg, qez.js, qez.wasm, qez.data
# Prints the folder of the page on its last line.
set -euo pipefail
QEZ_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
source "$QEZ_ROOT/tools/setup.sh"
host=${1:?usage: tools/web/build.sh HOST_BUILD_DIR}
host=$(cd "$host" && pwd)
web=$host/web
mkdir -p "$web"

qez_install_packages "${QEZ_WEB_PACKAGES[@]}" >&2

# Emscripten builds missing system libraries into its cache on first use.
emscripten_version=$(dpkg-query -W -f='${Version}' emscripten)
export EM_CACHE=$web/emcache
export EM_FROZEN_CACHE=  # empty: not frozen
# Emscripten's JavaScript tools use Debian's node modules (acorn), which a
# Node.js from elsewhere does not look for.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
if [ ! -f "$EM_CACHE/.copied-from-$emscripten_version" ]; then
  rm -rf "$EM_CACHE"
  cp -a /usr/share/emscripten/cache "$EM_CACHE"
  touch "$EM_CACHE/.copied-from-$emscripten_version"
fi

QEZ_JOBS=$(qez_jobs) bash "$QEZ_ROOT/tools/web/deps.sh" "$web" >&2

# Warnings are errors here when they are in the desktop build (./test).
werror=$(sed -n 's/^QEZ_WERROR:BOOL=//p' "$host/CMakeCache.txt" 2>/dev/null || true)
# pkg-config finds the wasm libraries only, never the desktop's.
export PKG_CONFIG_LIBDIR=$web/deps/prefix/lib/pkgconfig PKG_CONFIG_PATH= EM_PKG_CONFIG_PATH=
emcmake cmake -S "$QEZ_ROOT/tools/web" -B "$web/tree" -G Ninja -DQEZ_HOST_BUILD="$host" \
  -DQEZ_WERROR="${werror:-OFF}" >/dev/null
cmake --build "$web/tree" -j "$(qez_jobs)" >&2
echo "$web/tree/site"
