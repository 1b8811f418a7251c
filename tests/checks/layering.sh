#!/usr/bin/env bash
# SDL2 and AdPlug belong to the platform layer alone.
set -euo pipefail
src=$1
bad=$(grep -rlE '#include *[<"](SDL|adplug/)' "$src"/shell "$src"/activities "$src"/pictures \
  "$src"/sound "$src"/tools "$src"/data 2>/dev/null || true)
if [ -n "$bad" ]; then
  echo "SDL or AdPlug included outside platform/:"; echo "$bad"; exit 1
fi
