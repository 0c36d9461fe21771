#!/usr/bin/env bash
# Builds the Debian package from a configured build folder, validates its desktop entry
# and metainfo, unpacks it into a scratch root and runs the unpacked program from there:
# its version, its own assets check, and a headless frame.
#   scripts/check-package.sh [BUILD_DIR]     default build/release
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
cmake --build "$build" --target furrow furrow_icons
rm -rf "$build/packages"
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/packages/furrow_*.deb)
echo "package: $deb"
dpkg-deb -f "$deb" Depends

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
desktop-file-validate "$root"/usr/share/applications/*.desktop
appstreamcli validate --no-net --explain "$root"/usr/share/metainfo/*.metainfo.xml
test -s "$root/usr/share/man/man6/furrow.6.gz" -o -s "$root/usr/share/man/man6/furrow.6"
ls "$root"/usr/share/icons/hicolor/*/apps/*.png >/dev/null

# The unpacked program, with no hint where its assets are: it must find its own.
run() { env -u FURROW_ASSETS HOME="$root/home" "$root/usr/bin/furrow" "$@"; }
run --version
run validate | tail -n 1 | grep -F "validate $root/usr/share/furrow:" | grep -q "ok$"
run --headless --frames 1 --data-dir "$root/data" >/dev/null
echo "package: the unpacked program runs from $root/usr"
