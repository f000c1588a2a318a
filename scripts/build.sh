#!/usr/bin/env bash
# Configures and builds one flavour: "plain" (default) or "asan".
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
flavour=${1:-plain}
dir="$root/build/$flavour"

export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime

args=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo)
# CI nobody debugs: line tables only, enough for stack traces.
if [ -n "${CI:-}" ]; then
  args+=(-DONDO_WERROR=ON -DONDO_DEBUG_INFO=lines)
else
  args+=(-DONDO_DEBUG_INFO=full)
fi
case "$flavour" in
  plain) ;;
  asan) args+=(-DONDO_SANITIZE=ON -DONDO_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug) ;;
  *) echo "unknown flavour $flavour" >&2; exit 2 ;;
esac

cmake -S "$root" -B "$dir" "${args[@]}" >/dev/null
cmake --build "$dir" -j "$(nproc)"
