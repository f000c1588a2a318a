#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it on the bundled
# example plan (or on the plan files given as arguments).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1
dir="$root/build/plain"
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$dir" --target ondo -j "$(nproc)"
if [ $# -eq 0 ]; then
  set -- "$root/examples/Beispiel.tesmar"
fi
exec "$dir/ondo" "$@"
