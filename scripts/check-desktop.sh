#!/usr/bin/env bash
# Installs the desktop component of a build folder into a scratch prefix and
# checks it as the desktop would read it: the launcher, the file types, the
# icons and the software-centre description.
set -euo pipefail

build=${1:?usage: check-desktop.sh BUILD_FOLDER}
id=de.korbelsystems.TesmarOndo
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/usr

cmake --install "$build" --component desktop --prefix "$prefix" >/dev/null
share=$prefix/share

fail() { echo "check-desktop: $*" >&2; exit 1; }

desktop=$share/applications/$id.desktop
[ -f "$desktop" ] || fail "no launcher $desktop"
desktop-file-validate "$desktop"
grep -qx 'Exec=ondo %f' "$desktop" || fail "the launcher does not start 'ondo %f'"
grep -q '^Name\[de\]=' "$desktop" || fail "the launcher has no German name"
grep -qx 'MimeType=application/x-tesmar-plan;application/x-tesmar-plan-zip;' "$desktop" \
  || fail "the launcher does not open the plan types"

appstreamcli validate --no-net "$share/metainfo/$id.metainfo.xml"

for size in 16 32 48 64 128 256; do
  icon=$share/icons/hicolor/${size}x${size}/apps/$id.png
  [ -f "$icon" ] || fail "no icon $icon"
done
[ -f "$share/icons/hicolor/scalable/apps/$id.svg" ] || fail "no scalable icon"

# The file types: the database built from the package must name a plan and
# a zipped plan by their endings, the longer one first.
xmllint --noout "$share/mime/packages/$id.xml"
update-mime-database "$share/mime"
globs=$share/mime/globs2
grep -q ':application/x-tesmar-plan:\*\.tesmar$' "$globs" || fail "*.tesmar is not a plan"
grep -q ':application/x-tesmar-plan-zip:\*\.tesmar\.zip$' "$globs" || fail "*.tesmar.zip is not a zipped plan"
zip_weight=$(grep ':application/x-tesmar-plan-zip:' "$globs" | cut -d: -f1)
[ "$zip_weight" -gt 50 ] || fail "*.tesmar.zip loses against *.zip (weight $zip_weight)"
echo "check-desktop: the desktop files are valid"
