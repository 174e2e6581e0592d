#!/usr/bin/env bash
# Runs a command on the current X display (Xvfb) under openbox, which it starts first and stops by its PID
# afterwards. Usage: with-window-manager.sh <command...>
set -uo pipefail
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
done
"$@"
status=$?
kill "$wm" 2>/dev/null
wait "$wm" 2>/dev/null
exit $status
