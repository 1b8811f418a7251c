#!/usr/bin/env bash
# Builds SDL2, libbinio, AdPlug and SQLite for WebAssembly from Debian's own source
# packages, into WEB_DIR/deps/prefix (headers, static libraries, pkg-config
# files). The sources come through apt-get source; a machine without deb-src
# entries gets them for the Debian archives it already uses. The result is kept
# and reused for as long as the source versions stay the same.
#
# Usage: tools/web/deps.sh WEB_DIR   (EM_CACHE set by the caller, see build.sh)
set -euo pipefail
web_dir=$1
deps=$web_dir/deps
prefix=$deps/prefix
jobs=${QEZ_JOBS:-$(nproc 2>/dev/null || echo 2)}

# ---- the source packages ----

have_deb_src() {
  apt-get source --print-uris libsdl2 >/dev/null 2>&1
}

add_deb_src() {
  echo "Adding deb-src entries for the Debian archives in use"
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed -e 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
      "${sudo[@]}" tee /etc/apt/sources.list.d/qez-deb-src.sources >/dev/null
  else
    grep -h '^deb ' /etc/apt/sources.list | grep -i debian | sed -e 's/^deb /deb-src /' |
      "${sudo[@]}" tee /etc/apt/sources.list.d/qez-deb-src.list >/dev/null
  fi
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
}

have_deb_src || add_deb_src

# The version of each source package apt would fetch: the cache key.
source_version() {
  apt-get source --print-uris "$1" 2>/dev/null | awk -v p="$1_" \
    '$2 ~ /\.dsc$/ && index($2, p) == 1 { v = substr($2, length(p) + 1); sub(/\.dsc$/, "", v); print v; exit }'
}
sdl_version=$(source_version libsdl2)
binio_version=$(source_version libbinio)
adplug_version=$(source_version adplug)
if [ -z "$sdl_version" ] || [ -z "$binio_version" ] || [ -z "$adplug_version" ]; then
  echo "web: the source packages libsdl2, libbinio and adplug cannot be found with apt-get source" >&2
  exit 1
fi
stamp=$deps/built-$sdl_version-$binio_version-$adplug_version

# ---- SQLite: Debian's source, made into its one-file form by its own
# makefile on this machine (with tclsh), then compiled for wasm ----

sqlite_version=$(source_version sqlite3)
build_sqlite() {
  [ -n "$sqlite_version" ] || {
    echo "web: the source package sqlite3 cannot be found with apt-get source" >&2
    exit 1
  }
  # One thread, no loadable extensions, and no write-ahead log, which needs
  # shared memory the page's file system does not have; otherwise SQLite's own
  # recommended set of options, and small code, as the page is downloaded,
  # but for two that keep a hostile file from stalling the page: the progress
  # callback (progress.cpp bounds every statement's steps with it) and the
  # limit on how deep an expression of a file's schema may nest.
  local flags=(-Os -w -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_OMIT_WAL
    -DSQLITE_DQS=0 -DSQLITE_DEFAULT_MEMSTATUS=0 -DSQLITE_LIKE_DOESNT_MATCH_BLOBS
    -DSQLITE_OMIT_DECLTYPE -DSQLITE_OMIT_DEPRECATED
    -DSQLITE_OMIT_SHARED_CACHE -DSQLITE_USE_ALLOCA)
  local sqlite_stamp
  sqlite_stamp=$prefix/built-sqlite-$sqlite_version-$(echo "${flags[*]}" | md5sum | cut -c1-8)
  [ -f "$sqlite_stamp" ] && return 0
  echo "Building SQLite $sqlite_version for wasm"
  local src=$deps/src-sqlite
  rm -rf "$src" "$prefix"/built-sqlite-* && mkdir -p "$src" "$prefix/include" "$prefix/lib/pkgconfig"
  (cd "$src" && apt-get source -qq sqlite3 >/dev/null 2>&1) || {
    echo "web: apt-get source sqlite3 failed" >&2
    exit 1
  }
  local tree
  tree=$(find "$src" -maxdepth 1 -type d -name 'sqlite3-*' | head -1)
  mkdir -p "$tree/bld"
  (cd "$tree/bld" && CC=cc ../configure --disable-tcl >"$src/configure.log" 2>&1 &&
    make sqlite3.c >"$src/make.log" 2>&1) || {
    tail -20 "$src/make.log" "$src/configure.log" >&2
    exit 1
  }
  emcc "${flags[@]}" -c "$tree/bld/sqlite3.c" -o "$src/sqlite3.o"
  emar rcs "$prefix/lib/libsqlite3.a" "$src/sqlite3.o"
  cp "$tree/bld/sqlite3.h" "$prefix/include/"
  printf '%s\n' "prefix=$prefix" "Name: SQLite" "Description: SQL database engine (wasm)" \
    "Version: ${sqlite_version%%-*}" 'Libs: -L${prefix}/lib -lsqlite3' \
    'Cflags: -I${prefix}/include' >"$prefix/lib/pkgconfig/sqlite3.pc"
  touch "$sqlite_stamp"
}

if [ -f "$stamp" ]; then
  build_sqlite
  exit 0
fi

echo "Building SDL2 $sdl_version, libbinio $binio_version and AdPlug $adplug_version for wasm"
# A configured SDL build is kept: its checks take longer than the build.
rm -rf "$deps/src" "$prefix" "$deps"/built-* "$deps/build/binio" "$deps/build/adplug"
mkdir -p "$deps/src" "$prefix/include" "$prefix/lib/pkgconfig"
(cd "$deps/src" && apt-get source -qq libsdl2 libbinio adplug >/dev/null 2>&1) || {
  echo "web: apt-get source failed" >&2
  exit 1
}
src_of() { find "$deps/src" -maxdepth 1 -type d -name "$1-*" | head -1; }
sdl_src=$(src_of libsdl2)
binio_src=$(src_of libbinio)
adplug_src=$(src_of adplug)

# ---- SDL2: its own CMake build, video, events, timers and audio only ----

emcmake cmake -S "$sdl_src" -B "$deps/build/sdl" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$prefix" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
  -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF \
  -DSDL_SENSOR=OFF -DSDL_HIDAPI=OFF -DSDL_POWER=OFF -DSDL_FILESYSTEM=OFF \
  -DSDL_LOCALE=OFF -DSDL_MISC=OFF >"$deps/sdl-configure.log" 2>&1 || {
  tail -30 "$deps/sdl-configure.log" >&2
  exit 1
}
cmake --build "$deps/build/sdl" -j "$jobs" >"$deps/sdl-build.log" 2>&1 || {
  tail -30 "$deps/sdl-build.log" >&2
  exit 1
}
cmake --install "$deps/build/sdl" >/dev/null

# ---- libbinio and AdPlug: their sources compiled as their makefiles list them ----

# The .c and .cpp files of one SOURCES variable of an automake file.
automake_sources() {
  sed -n "/^$2 *=/,/^\$/p" "$1" | tr -d '\\' | tr ' \t' '\n\n' | grep -E '\.(c|cpp)$' || true
}

# compile_library NAME SOURCE_DIR FLAGS... : every listed source into libNAME.a.
compile_library() {
  local name=$1 dir=$2
  shift 2
  local objects=$deps/build/$name
  mkdir -p "$objects"
  while read -r source; do
    local compiler=em++
    [[ $source == *.c ]] && compiler=emcc
    echo "$compiler -O2 $* -c $dir/$source -o $objects/$(echo "$source" | tr / _).o"
  done | xargs -P "$jobs" -I{} sh -c '{}' || return 1
  emar rcs "$prefix/lib/lib$name.a" "$objects"/*.o
}

# binio.h's build options as Debian's configure sets them.
sed -e 's/@ENABLE_STRING@/1/; s/@ENABLE_IOSTREAM@/1/; s/@ISO_STDLIB@/1/; s/@WITH_MATH@/1/' \
  -e 's/@TYPE_INT@/long long/; s/@TYPE_FLOAT@/long double/' \
  "$binio_src/src/binio.h.in" >"$binio_src/src/binio.h"
mkdir -p "$prefix/include/libbinio"
automake_sources "$binio_src/src/Makefile.am" libbinio_la_SOURCES |
  compile_library binio "$binio_src/src" -I"$binio_src/src" -w
cp "$binio_src"/src/*.h "$prefix/include/libbinio/"

sed -e "s/@VERSION@/${adplug_version%%+*}/" "$adplug_src/src/version.h.in" >"$adplug_src/src/version.h"
mkdir -p "$prefix/include/adplug"
automake_sources "$adplug_src/Makefile.am" src_libadplug_la_SOURCES |
  compile_library adplug "$adplug_src" -I"$adplug_src/src" -I"$prefix/include/libbinio" -w \
    -Dstricmp=strcasecmp  # as its makefile says
cp "$adplug_src"/src/*.h "$prefix/include/adplug/"

cat >"$prefix/lib/pkgconfig/libbinio.pc" <<EOF
prefix=$prefix
Name: libbinio
Description: Binary I/O stream class library (wasm)
Version: ${binio_version%%+*}
Libs: -L\${prefix}/lib -lbinio
Cflags: -I\${prefix}/include/libbinio
EOF
cat >"$prefix/lib/pkgconfig/adplug.pc" <<EOF
prefix=$prefix
Name: adplug
Description: AdLib sound player library (wasm)
Version: ${adplug_version%%+*}
Requires: libbinio
Libs: -L\${prefix}/lib -ladplug
Cflags: -I\${prefix}/include -I\${prefix}/include/adplug
EOF

build_sqlite
touch "$stamp"
