# shellcheck shell=bash
# A desktop of its own for a shell test of what a user sees, sourced by the test: Xvfb on a free display and
# openbox managing its windows, with the helpers that wait for and read back what the window manager shows.
# Everything started is stopped by its PID when the test exits, and the test's folder is removed then.
# DesktopSession.h is the same for C++ tests.
#   $desktop_work                 a folder of the test's own
#   desktop_start [SCREEN]        Xvfb (SCREEN, 1024x768x24 unless told) and openbox; exports DISPLAY
#   desktop_track PID             stops PID on exit too (the program under test)

desktop_pids=()
desktop_work=$(mktemp -d)

desktop_stop() {
    local pid
    for pid in "${desktop_pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${desktop_pids[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$desktop_work"
}
trap desktop_stop EXIT

desktop_track() {
    desktop_pids+=("$1")
}

# Runs the command until it succeeds, for up to a minute (a hang, not a speed).
wait_for() {
    local tries=600
    until "$@" >/dev/null 2>&1; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || return 1
        sleep 0.1
    done
}

# The id of the visible window titled $1 (the whole title, a regular expression); fails when there is none.
window_named() {
    local id
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1) || true
    [ -n "$id" ] && echo "$id"
}

no_window_named() {
    ! window_named "$1" >/dev/null
}

active_window_is() {
    [ "$(xdotool getactivewindow)" = "$1" ]
}

# The managed windows from bottom to top.
stacking() {
    xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/, / /g'
}

# Whether window $1 is stacked above window $2.
stacked_above() {
    local order id position=0 upper=-1 lower=-1
    order=$(stacking)
    for id in $order; do
        [ $((id)) -eq $(($1)) ] && upper=$position
        [ $((id)) -eq $(($2)) ] && lower=$position
        position=$((position + 1))
    done
    [ "$upper" -gt "$lower" ] && [ "$lower" -ge 0 ]
}

wm_running() {
    xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'
}

# Whether openbox manages a window mapped now: a window mapped while it starts can be left unmanaged.
wm_manages() {
    xmessage -title zorvane-probe -timeout 10 probe >/dev/null 2>&1 &
    local probe=$! managed=1
    for _ in $(seq 30); do
        xprop -name zorvane-probe WM_STATE 2>/dev/null | grep -q Normal && managed=0 && break
        sleep 0.1
    done
    kill "$probe" 2>/dev/null || true
    wait "$probe" 2>/dev/null || true
    return $managed
}

# Starts Xvfb on a free display (it names the display itself: no race with other runs) and openbox on it,
# their logs in $desktop_work; returns 1 with a message when a part did not start.
desktop_start() {
    local work=$desktop_work screen=${1:-1024x768x24}
    exec 3>"$work/display"
    Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp >"$work/xvfb.log" 2>&1 &
    desktop_track $!
    exec 3>&-
    wait_for test -s "$work/display" || { echo "Xvfb did not start: $(cat "$work/xvfb.log")"; return 1; }
    DISPLAY=:$(head -n 1 "$work/display")
    export DISPLAY QT_QPA_PLATFORM=xcb
    wait_for xprop -root _NET_SUPPORTED || { echo "Xvfb does not answer on $DISPLAY"; return 1; }
    openbox --sm-disable >"$work/openbox.log" 2>&1 &
    desktop_track $!
    if ! wait_for wm_running || ! wait_for wm_manages; then
        echo "openbox did not start on $DISPLAY: $(cat "$work/openbox.log")"
        return 1
    fi
}
