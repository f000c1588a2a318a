#!/usr/bin/env bash
# Installs what is missing, builds twice (plain and with address and
# undefined-behaviour sanitizers) and runs the whole test suite in both;
# then builds the fuzz targets with clang (building only: a fault that only
# clang sees must not wait for the next fuzz run).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"

status=0
for flavour in plain asan; do
  echo "=== $flavour build ==="
  "$root/scripts/build.sh" "$flavour"
  echo "=== $flavour tests ==="
  if ! ctest --test-dir "$root/build/$flavour" -j "$(nproc)" --output-on-failure --timeout 600; then
    status=1
  fi
done
echo "=== fuzz build ==="
if ! "$root/scripts/build.sh" fuzz; then
  status=1
fi
exit $status
