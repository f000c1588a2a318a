#!/usr/bin/env bash
# Measures what a cold CI run costs: a fresh clone of one commit (default
# HEAD) in a temporary folder, built and tested the way CI does it (CI=1),
# limited to two cores and with the compiler cache off. Prints the wall and
# CPU time (user + system, children included) of each flavour's build and
# test run, and the build's CPU seconds per 1,000 lines of C++.
#
#   scripts/ci-cost.sh [commit]
#
# ONDO_COST_CORES picks other cores (default "0,1"), so that two commits can
# be measured side by side under the same load; ONDO_COST_KEEP=1 keeps the
# temporary folder. CPU seconds are the steadier figure on a shared machine:
# wall time grows with everybody else's load.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
rev=$(git -C "$root" rev-parse --verify "${1:-HEAD}^{commit}")
cores=${ONDO_COST_CORES:-0,1}

tmp=$(mktemp -d "${TMPDIR:-/tmp}/ondo-ci-cost.XXXXXX")
if [ -z "${ONDO_COST_KEEP:-}" ]; then
  trap 'rm -rf "$tmp"' EXIT
fi
src="$tmp/src"
git clone -q --no-checkout "$root" "$src"
git -C "$src" checkout -q --detach "$rev"

export CI=1 CCACHE_DISABLE=1
unset CCACHE_PREFIX || true

lines=$(git -C "$src" ls-files -z '*.cpp' '*.h' | (cd "$src" && xargs -0 cat) | wc -l)
echo "commit $(git -C "$src" log -1 --format='%h %s' | cut -c1-72)"
echo "cores $cores ($(taskset -c "$cores" nproc) usable), load $(cut -d' ' -f1-3 /proc/loadavg), $lines lines of C++"
printf '%-14s %10s %10s\n' step wall_s cpu_s

status=0
# measure <label> <command...>: runs the command pinned to the cores, logs
# its output to $tmp/<label>.log and prints its wall and CPU seconds.
measure() {
  local label=$1; shift
  local times rc=0
  TIMEFORMAT='%R %U %S'
  { time taskset -c "$cores" "$@" >"$tmp/$label.log" 2>&1 || rc=$?; } 2>"$tmp/$label.time"
  read -r wall user sys <"$tmp/$label.time"
  local cpu
  cpu=$(awk -v u="$user" -v s="$sys" 'BEGIN { printf "%.1f", u + s }')
  printf '%-14s %10.1f %10s%s\n' "$label" "$wall" "$cpu" "$([ $rc = 0 ] || echo "  FAILED (rc $rc, log $tmp/$label.log)")"
  eval "wall_$label=$wall cpu_$label=$cpu"
  if [ $rc != 0 ]; then
    status=1
    [ -n "${ONDO_COST_KEEP:-}" ] || tail -n 40 "$tmp/$label.log" >&2
  fi
}

for flavour in plain asan; do
  measure "${flavour}_build" "$src/scripts/build.sh" "$flavour"
  measure "${flavour}_test" ctest --test-dir "$src/build/$flavour" -j "$(taskset -c "$cores" nproc)" \
    --output-on-failure --timeout 600
done
# The fuzz flavour CI builds (and does not run).
measure fuzz_build "$src/scripts/build.sh" fuzz

awk -v l="$lines" \
    -v pw="$wall_plain_build" -v pc="$cpu_plain_build" -v aw="$wall_asan_build" -v ac="$cpu_asan_build" \
    -v tw="$wall_plain_test" -v tc="$cpu_plain_test" -v sw="$wall_asan_test" -v sc="$cpu_asan_test" \
    -v fw="$wall_fuzz_build" -v fc="$cpu_fuzz_build" 'BEGIN {
  printf "%-14s %10.1f %10.1f\n", "total", pw + aw + tw + sw + fw, pc + ac + tc + sc + fc
  printf "total wall %.1f min; build CPU s per 1,000 lines: plain %.1f, asan %.1f, fuzz %.1f, all %.1f\n",
         (pw + aw + tw + sw + fw) / 60, pc * 1000 / l, ac * 1000 / l, fc * 1000 / l, (pc + ac + fc) * 1000 / l
}'
[ -z "${ONDO_COST_KEEP:-}" ] || echo "kept $tmp"
exit $status
