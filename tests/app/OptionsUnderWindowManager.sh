#!/usr/bin/env bash
# The options dialog as a user meets it under a window manager: with Always On Top on, the Option button
# opens the dialog above the main window, which leaves the topmost band meanwhile; ticking "Auto start with
# windows and minimized" and pressing OK writes the autostart entry and puts the main window back on
# top; closing the main window writes the setting. Runs inside xvfb-run; needs openbox, xdotool, x11-utils.
# Usage: OptionsUnderWindowManager.sh <program> <artefact folder>
set -uo pipefail
program=${1:?program}
artefacts=${2:?artefact folder}
work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAILED: $*"
    echo "The program's output:" && cat "$work/program.log"
    kill -0 "${pids[1]:-0}" 2>/dev/null || echo "The program is not running (display $DISPLAY)."
    import -window root "$artefacts/options-failure.png" 2>/dev/null
    exit 1
}
# Waits up to 30 s for a command to succeed.
await() {
    local what=$1
    shift
    for _ in $(seq 300); do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    fail "timed out waiting for $what"
}
net_state() { xprop -id "$1" _NET_WM_STATE; }
# The window's client area on the screen, as X and Y (xdotool's geometry counts a frame twice).
origin() {
    eval "$(xwininfo -id "$1" | sed -n 's/^ *Absolute upper-left \([XY]\): *\(-*[0-9]*\)$/\1=\2/p')"
}
above() { net_state "$1" | grep -q _NET_WM_STATE_ABOVE; }
not_above() { net_state "$1" | grep -q '_NET_WM_STATE' && ! above "$1"; }
# True when window $2 stands above window $1 in the window manager's stacking order.
stacked_above() {
    local order
    order=$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/, / /g')
    local lower upper i=0
    for id in $order; do
        [ $((id)) -eq $(($1)) ] && lower=$i
        [ $((id)) -eq $(($2)) ] && upper=$i
        i=$((i + 1))
    done
    [ -n "${lower:-}" ] && [ -n "${upper:-}" ] && [ "$upper" -gt "$lower" ]
}

export XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime HOME=$work/home QT_QPA_PLATFORM=xcb
# The test's sound server when there is one; else none, so that no client starts a server of its own.
export PULSE_SERVER=${PULSE_SERVER:-unix:$work/no-sound-server}
mkdir -p "$XDG_CONFIG_HOME/zorvane" "$XDG_RUNTIME_DIR" "$HOME" "$artefacts"
chmod 700 "$XDG_RUNTIME_DIR"
printf '[AlwaysOnTop]\nAlwaysOnTop=1\n[Pos]\nLeft=100\nTop=100\n' >"$XDG_CONFIG_HOME/zorvane/set.ini"

# A window mapped while the window manager starts can be left unmanaged: a probe window waits for it.
wm_manages() {
    xmessage -title zorvane-probe -timeout 10 probe >/dev/null 2>&1 &
    local probe=$! managed=1
    for _ in $(seq 30); do
        xprop -name zorvane-probe WM_STATE 2>/dev/null | grep -q Normal && managed=0 && break
        sleep 0.1
    done
    kill "$probe" 2>/dev/null
    wait "$probe" 2>/dev/null
    return $managed
}

openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
await "the window manager" wm_manages
"$program" >"$work/program.log" 2>&1 &
pids+=($!)
await "the main window" xdotool search --onlyvisible --name '^Calvessa$'
main=$(xdotool search --onlyvisible --name '^Calvessa$' | head -1)
await "the main window on top" above "$main"

origin "$main"
xdotool mousemove $((X + 365)) $((Y + 149)) click 1 # the Option button
await "the options dialog" xdotool search --onlyvisible --name '^Option'
dialog=$(xdotool search --onlyvisible --name '^Option' | head -1)
await "the main window out of the topmost band" not_above "$main"
await "the dialog above the main window" stacked_above "$main" "$dialog"
xprop -id "$dialog" WM_TRANSIENT_FOR | grep -qi "$(printf '0x%x' "$main")" || fail "the dialog is not the main window's"
import -window root "$artefacts/options-dialog.png" 2>/dev/null

origin "$dialog"
xdotool mousemove $((X + 60)) $((Y + 307)) click 1 # "Auto start with windows and minimized"
xdotool mousemove $((X + 170)) $((Y + 354)) click 1 # OK
await "the dialog to close" bash -c "! xdotool search --onlyvisible --name '^Option'"
await "the main window back on top" above "$main"
entry=$XDG_CONFIG_HOME/autostart/zorvane.desktop
[ -f "$entry" ] || fail "no autostart entry at $entry"
grep -qx "Exec=\"$(readlink -f "$program")\" -h" "$entry" || fail "Exec line: $(grep ^Exec= "$entry")"
desktop-file-validate "$entry" || fail "the autostart entry does not validate"

origin "$main"
xdotool mousemove $((X + 385)) $((Y + 5)) click 1 # the close zone
await "the program to end" bash -c "! kill -0 ${pids[1]}"
grep -qx 'AutoStart=1' "$XDG_CONFIG_HOME/zorvane/set.ini" || fail "set.ini: $(cat "$XDG_CONFIG_HOME/zorvane/set.ini")"
echo "The options dialog stood above the main window and its autostart setting took effect."
