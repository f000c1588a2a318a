#!/usr/bin/env bash
# Compiles every target as one single unity batch, syntax only, without
# precompiled headers: shows every name clash that some later grouping of the
# batches would meet, and every missing include the precompiled headers hide.
# About a minute; the build in build/unity-check is good for nothing else.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir="$root/build/unity-check"
mkdir -p "$dir"

# Used as the compiler launcher: checks the syntax and leaves an empty object.
launcher="$dir/syntax-only.sh"
cat >"$launcher" <<'EOS'
#!/usr/bin/env bash
out=""; prev=""
for a in "$@"; do [ "$prev" = "-o" ] && out=$a; prev=$a; done
"$@" -fsyntax-only || exit $?
if [ -n "$out" ]; then : >"$out"; fi
EOS
chmod +x "$launcher"

# The launcher takes the place of ccache, which the build would pick.
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCCACHE_PROGRAM="$launcher" \
  -DONDO_PCH=OFF -DONDO_UNITY=ON -DONDO_UNITY_BYTES=1000000000 -DONDO_DEBUG_INFO=none -DONDO_WERROR=ON >/dev/null
mapfile -t objects < <(ninja -C "$dir" -t targets all | grep -oE '^[^:]+\.o' | grep -v cmake_pch)
ninja -C "$dir" -j "$(nproc)" -k 0 "${objects[@]}"
echo "Every target compiles as one batch."
