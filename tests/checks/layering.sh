#!/usr/bin/env bash
# Includes point down the layers only. Each folder may include its own headers
# and those of the folders listed beside it, nothing else; a quoted include of
# a folder that is not in the table fails too. Each outside library belongs
# to the files that wrap it (the second table).
#
# The program (shell and activities, which call each other) stands on
# pictures and sound, which stand on the platform. Inside the platform, its
# services (platform/) are the hub: the emulated devices plug into its port
# bus and mixer, the backends into its backend interface, framebuffer and
# type-ahead buffer, and only the platform's own .cpp files reach down into a
# device or a backend (a platform header never does, so nothing above the
# platform sees them even indirectly). Devices and backends know nothing of
# each other. The build tools, the tests, the fuzz targets and the benchmarks
# stand outside the program; nothing in it includes them.
set -euo pipefail
src=$1

# folder              may include (besides itself)
table='
shell                 activities pictures sound data platform host
activities            shell pictures sound data platform host
pictures              platform host
sound                 platform host
data                  -
platform              platform/devices platform/backend host
platform/devices      platform host
platform/backend      platform host
host                  -
tools                 shell pictures sound data platform host
tests                 shell activities pictures sound data platform platform/devices platform/backend host tools
fuzz                  shell pictures sound platform platform/backend host tools tests
bench                 pictures sound platform platform/devices platform/backend host
'

declare -A allowed
folders=()
while read -r from tos; do
  [ -n "$from" ] || continue
  folders+=("$from")
  allowed[$from]=" $from ${tos//-/} "
done <<<"$table"

# Sets REPLY to the table's folder a path belongs to: the longest one it lies
# in (or nothing).
folder_of() {
  local f
  REPLY=''
  for f in "${folders[@]}"; do
    case $1 in
      "$f"/*) [ ${#f} -gt ${#REPLY} ] && REPLY=$f ;;
    esac
  done
  return 0
}

status=0
fail() {
  echo "$1"
  status=1
}

cd "$src"
while IFS=: read -r file line include; do
  folder_of "$file"
  from=$REPLY
  [ -n "$from" ] || continue
  [[ $include == */* ]] || continue  # beside the including file
  folder_of "$include"
  to=$REPLY
  if [ -z "$to" ]; then
    fail "$file:$line: \"$include\" is in no folder of the layering table"
  elif [[ ${allowed[$from]} != *" $to "* ]]; then
    hint=''
    [ "$from" = data ] && hint=' (data/ holds data; a program that builds data belongs in tools/)'
    fail "$file:$line: $from/ may not include $to/ (\"$include\")$hint"
  elif [ "$from" = platform ] && [[ $file == *.h ]] && [ "$to" != platform ] && [ "$to" != host ]; then
    fail "$file:$line: a platform header may not include $to/ (\"$include\")"
  fi
done < <(find "${folders[@]}" -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.inc' \) \
  2>/dev/null | sort -u | xargs grep -HnoE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]+"' |
  sed -E 's/^([^:]+):([0-9]+):.*"([^"]+)"$/\1:\2:\3/')

# Each outside library behind the files that wrap it, and nowhere else.
# library (include regex)    the files that may include it (shell patterns)
libraries='
SDL|emscripten\.h           platform/backend/sdl*.cpp platform/backend/sdl_audio.h platform/backend/web*.cpp
adplug/|binio               platform/devices/card.cpp
sqlite3\.h                  host/progress_file.h
png\.h                      host/png.cpp
sndfile|samplerate          tools/clip/* fuzz/fuzz_clip.cpp
'
while read -r library places; do
  [ -n "$library" ] || continue
  while read -r file; do
    [ -n "$file" ] || continue
    allowed_here=''
    for place in $places; do
      # shellcheck disable=SC2254  # place is a pattern
      case $file in $place) allowed_here=1 ;; esac
    done
    [ -n "$allowed_here" ] || fail "$file: includes <${library//\\/}>, which only $places may"
  done < <(grep -rlE "^[[:space:]]*#[[:space:]]*include[[:space:]]*<($library)" \
    "${folders[@]}" --include='*.cpp' --include='*.h' 2>/dev/null | sort)
done <<<"$libraries"
exit $status
