#!/usr/bin/env bash
# The running program under Xvfb with openbox, driven by xdotool as a person drives it: a command-line MP3
# recording of the private sound server's default source stops by itself and opens the tag editor above
# the always-on-top main window; a title typed there and Update reach the file (ffprobe reads it back); the
# about hot zone of the title strip opens the about box above the main window, and Escape closes it.
#   dialogs-under-wm-test.sh RUNTIME_DIR
set -euo pipefail
runtime=$(realpath "$1")
if [ -z "${PULSE_SERVER:-}" ]; then
    echo "PULSE_SERVER is not set: start scripts/pulse-server.sh (scripts/test.sh does)"
    exit 77
fi

# shellcheck source=desktop/desktop-session.sh
source "$(dirname "${BASH_SOURCE[0]}")/desktop/desktop-session.sh"
work=$desktop_work

fail() {
    echo "FAILED: $*"
    exit 1
}

export XDG_RUNTIME_DIR=$work/rt XDG_CONFIG_HOME=$work/cfg HOME=$work/home
mkdir -p "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME/zorvane" "$HOME" "$work/rec"
chmod 700 "$XDG_RUNTIME_DIR"

desktop_start 1024x768x24 || fail "no desktop"

printf '[set]\nRecordType=1\n[General]\nbOpenTagEditAuto=1\n[AlwaysOnTop]\nAlwaysOnTop=1\n' \
    >"$XDG_CONFIG_HOME/zorvane/set.ini"
take=$work/rec/take.mp3
"$runtime/zorvane" "-f$take" -t2 >"$work/zorvane.log" 2>&1 &
desktop_track $!

wait_for window_named "Change Tag Info" || fail "the tag editor did not open after the recording stopped"
editor=$(window_named "Change Tag Info")
main=$(window_named "Calvessa")
[ -n "$main" ] || fail "no main window titled Calvessa"
xprop -id "$main" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE || fail "the main window is not always on top"
stacked_above "$editor" "$main" || fail "the tag editor is not above the main window: $(stacking)"
[ -s "$take" ] || fail "the recording is not finished"

xdotool windowactivate --sync "$editor"
wait_for active_window_is "$editor" || fail "the tag editor did not take the focus"
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 20 "Taken live"
xdotool key --clearmodifiers alt+u
wait_for no_window_named "Change Tag Info" || fail "Update did not close the tag editor"
title=$(ffprobe -v error -show_entries format_tags=title -of default=nw=1:nk=1 "$take")
[ "$title" = "Taken live" ] || fail "ffprobe reads the title '$title'"

eval "$(xdotool getwindowgeometry --shell "$main")"
xdotool mousemove $((X + WIDTH - 50)) $((Y + 10)) click 1
wait_for window_named "About" || fail "the about hot zone did not open the about box"
about=$(window_named "About")
stacked_above "$about" "$main" || fail "the about box is not above the main window: $(stacking)"
xdotool windowactivate --sync "$about"
wait_for active_window_is "$about" || fail "the about box did not take the focus"
xdotool key --clearmodifiers Escape
wait_for no_window_named "About" || fail "Escape did not close the about box"
echo "passed"
