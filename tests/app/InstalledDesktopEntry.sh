#!/usr/bin/env bash
# An install puts the menu entry and the program's icon where desktops find them: the entry validates,
# its Exec names the program linked into bin, its Icon resolves in the hicolor theme in every size, and it
# says what the autostart entry's template says, but for Exec.
# Usage: InstalledDesktopEntry.sh <build folder> <template>
set -uo pipefail
build=${1:?build folder}
template=${2:?template}
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() {
    echo "FAILED: $*"
    exit 1
}

cmake --install "$build" --prefix "$prefix" >"$prefix.log" 2>&1 || fail "cmake --install: $(cat "$prefix.log")"
rm -f "$prefix.log"
entry=$prefix/share/applications/zorvane.desktop
[ -f "$entry" ] || fail "no $entry"
desktop-file-validate "$entry" || fail "the menu entry does not validate"
grep -qx 'Categories=AudioVideo;Audio;Recorder;' "$entry" || fail "Categories: $(grep ^Categories= "$entry")"
grep -qx 'Exec=zorvane' "$entry" || fail "Exec: $(grep ^Exec= "$entry")"
[ -x "$prefix/bin/zorvane" ] || fail "no program at $prefix/bin/zorvane for Exec=zorvane"
diff <(grep -v '^Exec=' "$entry") <(grep -v '^Exec=' "$template") || fail "the entry differs from the template"
icon=$(sed -n 's/^Icon=//p' "$entry")
for size in 16 22 24 32 48 64 128 256; do
    png=$prefix/share/icons/hicolor/${size}x${size}/apps/$icon.png
    [ "$(head -c 8 "$png" 2>/dev/null | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "$png is not a PNG"
    # The header's width and height, big-endian 32-bit at byte 16.
    read -r width height < <(od -An -tu4 --endian=big -j16 -N8 "$png")
    [ "$width" = "$size" ] && [ "$height" = "$size" ] || fail "$png is $width x $height"
done
echo "The install holds a valid menu entry and the icon in every size."
