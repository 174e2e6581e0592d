#!/usr/bin/env bash
# The options dialog as a user meets it under a window manager: with Always On Top on, the Option button
# opens the dialog above the main window, which leaves the topmost band meanwhile; ticking "Auto start with
# windows and minimized" and pressing OK writes the autostart entry and puts the main window back on
# top; closing the main window writes the setting. Starts its own desktop (desktop/desktop-session.sh);
# needs Xvfb, openbox, xdotool, x11-utils.
# Usage: OptionsUnderWindowManager.sh <program> <artefact folder>
set -uo pipefail
program=${1:?program}
artefacts=${2:?artefact folder}
# shellcheck source=desktop/desktop-session.sh
source "$(dirname "${BASH_SOURCE[0]}")/desktop/desktop-session.sh"
work=$desktop_work
program_pid=0
fail() {
    echo "FAILED: $*"
    echo "The program's output:" && cat "$work/program.log"
    kill -0 "$program_pid" 2>/dev/null || echo "The program is not running (display ${DISPLAY:-none})."
    import -window root "$artefacts/options-failure.png" 2>/dev/null
    exit 1
}
await() {
    local what=$1
    shift
    wait_for "$@" || fail "timed out waiting for $what"
}
net_state() { xprop -id "$1" _NET_WM_STATE; }
# The window's client area on the screen, as X and Y (xdotool's geometry counts a frame twice).
origin() {
    eval "$(xwininfo -id "$1" | sed -n 's/^ *Absolute upper-left \([XY]\): *\(-*[0-9]*\)$/\1=\2/p')"
}
above() { net_state "$1" | grep -q _NET_WM_STATE_ABOVE; }
not_above() { net_state "$1" | grep -q '_NET_WM_STATE' && ! above "$1"; }
export XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime HOME=$work/home QT_QPA_PLATFORM=xcb
# The test's sound server when there is one; else none, so that no client starts a server of its own.
export PULSE_SERVER=${PULSE_SERVER:-unix:$work/no-sound-server}
mkdir -p "$XDG_CONFIG_HOME/zorvane" "$XDG_RUNTIME_DIR" "$HOME" "$artefacts"
chmod 700 "$XDG_RUNTIME_DIR"
printf '[AlwaysOnTop]\nAlwaysOnTop=1\n[Pos]\nLeft=100\nTop=100\n' >"$XDG_CONFIG_HOME/zorvane/set.ini"

desktop_start 800x600x24 || fail "no desktop"
"$program" >"$work/program.log" 2>&1 &
program_pid=$!
desktop_track "$program_pid"
await "the main window" window_named Calvessa
main=$(window_named Calvessa)
await "the main window on top" above "$main"

origin "$main"
xdotool mousemove $((X + 365)) $((Y + 149)) click 1 # the Option button
await "the options dialog" window_named 'Option.*'
dialog=$(window_named 'Option.*')
await "the main window out of the topmost band" not_above "$main"
await "the dialog above the main window" stacked_above "$dialog" "$main"
xprop -id "$dialog" WM_TRANSIENT_FOR | grep -qi "$(printf '0x%x' "$main")" || fail "the dialog is not the main window's"
import -window root "$artefacts/options-dialog.png" 2>/dev/null

origin "$dialog"
xdotool mousemove $((X + 60)) $((Y + 307)) click 1 # "Auto start with windows and minimized"
xdotool mousemove $((X + 170)) $((Y + 354)) click 1 # OK
await "the dialog to close" no_window_named 'Option.*'
await "the main window back on top" above "$main"
entry=$XDG_CONFIG_HOME/autostart/zorvane.desktop
[ -f "$entry" ] || fail "no autostart entry at $entry"
grep -qx "Exec=\"$(readlink -f "$program")\" -h" "$entry" || fail "Exec line: $(grep ^Exec= "$entry")"
desktop-file-validate "$entry" || fail "the autostart entry does not validate"

origin "$main"
xdotool mousemove $((X + 385)) $((Y + 5)) click 1 # the close zone
await "the program to end" bash -c "! kill -0 $program_pid"
grep -qx 'AutoStart=1' "$XDG_CONFIG_HOME/zorvane/set.ini" || fail "set.ini: $(cat "$XDG_CONFIG_HOME/zorvane/set.ini")"
echo "The options dialog stood above the main window and its autostart setting took effect."
