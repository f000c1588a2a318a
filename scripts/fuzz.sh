#!/usr/bin/env bash
# The libFuzzer targets (fuzz/), built with clang in build/fuzz.
#   scripts/fuzz.sh build [target...]          configure build/fuzz and build (all or the targets named)
#   scripts/fuzz.sh run <target> [seconds] [libFuzzer options...]
#                                              fuzz one target (default 600 s) from its seed inputs
#                                              and dictionary (fuzz/seeds.txt); the growing corpus,
#                                              the log and any crash input go to build/fuzz/work/<target>
#   scripts/fuzz.sh list                       the targets
# Keep a crash input as fuzz/regressions/<target>/<name>: the test build replays it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir="$root/build/fuzz"
cmd=${1:-}
shift || true

targets() { sed -n 's/^\(fz[A-Za-z0-9_]*\):.*/\1/p' "$root/fuzz/seeds.txt"; }

case "$cmd" in
  build)
    export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
    export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
    cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_C_COMPILER=clang-16 -DCMAKE_CXX_COMPILER=clang++-16 \
      -DONDO_FUZZ=ON -DONDO_TESTS=OFF -DONDO_BENCH=OFF >/dev/null
    if [ $# -gt 0 ]; then
      cmake --build "$dir" -j "${JOBS:-4}" --target "$@"
    else
      cmake --build "$dir" -j "${JOBS:-4}"
    fi
    ;;
  run)
    target=${1:?target}
    seconds=${2:-600}
    shift 2 || shift $#
    line=$(grep "^$target:" "$root/fuzz/seeds.txt") || { echo "unknown target $target" >&2; exit 2; }
    work="$dir/work/$target"
    mkdir -p "$work/corpus" "$work/artifacts"
    seeds=()
    [ -d "$root/fuzz/corpus/$target" ] && seeds+=("$root/fuzz/corpus/$target")
    [ -d "$root/fuzz/regressions/$target" ] && seeds+=("$root/fuzz/regressions/$target")
    opts=()
    for word in ${line#*:}; do
      case "$word" in
        dict=*) opts+=("-dict=$root/fuzz/dict/${word#dict=}.dict") ;;
        *) if [ -d "$root/$word" ]; then seeds+=("$root/$word"); else
             # libFuzzer takes folders as corpora; single files it would only run.
             mkdir -p "$work/seeds"; cp "$root/$word" "$work/seeds/"; fi ;;
      esac
    done
    [ -d "$work/seeds" ] && seeds+=("$work/seeds")
    # A copy of the program, so that a rebuild meanwhile does not change the
    # program the fork mode starts its jobs from.
    cp "$dir/fuzz/$target" "$work/$target"
    cd "$work"
    # Crash traces with function names and lines; undefined behaviour ends
    # the run as a crash does.
    symbolizer=$(command -v llvm-symbolizer-16 || command -v llvm-symbolizer || true)
    if [ -n "$symbolizer" ]; then
      export ASAN_SYMBOLIZER_PATH="$symbolizer"
      export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}external_symbolizer_path=$symbolizer"
    fi
    export UBSAN_OPTIONS="${UBSAN_OPTIONS:+$UBSAN_OPTIONS:}print_stacktrace=1:halt_on_error=1${symbolizer:+:external_symbolizer_path=$symbolizer}"
    export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$root/tests/support/lsan.supp"
    exec "$work/$target" -max_total_time="$seconds" -rss_limit_mb=2048 -malloc_limit_mb=1024 \
      -timeout=30 -max_len=262144 -close_fd_mask=1 -print_final_stats=1 \
      -artifact_prefix="$work/artifacts/" "${opts[@]}" "$@" "$work/corpus" "${seeds[@]}"
    ;;
  list) targets ;;
  *) sed -n '2,9p' "$0" >&2; exit 2 ;;
esac
