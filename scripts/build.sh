#!/usr/bin/env bash
# Configures and builds one flavour: "plain" (default), "asan", or "fuzz"
# (the libFuzzer targets with clang, what scripts/fuzz.sh runs; CI builds
# them unoptimised and without debug information, only to see that they
# build).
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
  # The sanitizer flavour builds what its tests run: no benchmarks, no
  # program and no command-line tools (the plain flavour builds and tests
  # those).
  asan) args+=(-DONDO_SANITIZE=ON -DONDO_BENCH=OFF -DONDO_PROGRAMS=OFF -DCMAKE_BUILD_TYPE=Debug) ;;
  fuzz)
    # Warnings stay warnings here: the code is held to GCC's warnings in the
    # other flavours, and clang warns of other things (an error clang alone
    # sees still fails the build).
    args+=(-DCMAKE_C_COMPILER=clang-16 -DCMAKE_CXX_COMPILER=clang++-16
           -DONDO_FUZZ=ON -DONDO_TESTS=OFF -DONDO_BENCH=OFF -DONDO_WERROR=OFF)
    if [ -n "${CI:-}" ]; then
      args+=(-DCMAKE_BUILD_TYPE=Debug -DONDO_DEBUG_INFO=none)
      # A folder of its own, so that CI's build-only flavour never replaces
      # the optimised programs a developer fuzzes with.
      dir="$root/build/fuzz-ci"
    fi
    ;;
  *) echo "unknown flavour $flavour" >&2; exit 2 ;;
esac

cmake -S "$root" -B "$dir" "${args[@]}" >/dev/null
if [ "$flavour" = fuzz ]; then
  # Only the fuzz programs (and the libraries they link), not the tools.
  cmake --build "$dir" -j "${JOBS:-$(nproc)}" --target ondo_fuzz_targets
else
  cmake --build "$dir" -j "${JOBS:-$(nproc)}"
fi
