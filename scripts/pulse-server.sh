#!/usr/bin/env bash
# A private PulseAudio server with two null sinks, for tests.
#   pulse-server.sh start DIR   starts it and prints the environment lines that reach it
#   pulse-server.sh stop DIR    stops it
set -euo pipefail
cmd=$1
dir=$(realpath -m "$2")

case "$cmd" in
start)
    mkdir -p "$dir/run" "$dir/home" "$dir/state"
    cat >"$dir/test.pa" <<PA
load-module module-native-protocol-unix socket=$dir/run/native auth-anonymous=1 auth-cookie-enabled=0
load-module module-null-sink sink_name=test_sink norewinds=1 rate=44100 channels=2 sink_properties=device.description=TestSink
load-module module-null-sink sink_name=second_sink norewinds=1 rate=44100 channels=2 sink_properties=device.description=SecondSink
set-default-sink test_sink
set-default-source test_sink.monitor
PA
    printf 'autospawn = no\nenable-memfd = no\n' >"$dir/client.conf"
    (
        unset DISPLAY
        export HOME=$dir/home XDG_CONFIG_HOME=$dir/home/.config XDG_RUNTIME_DIR=$dir/run
        exec pulseaudio -n -F "$dir/test.pa" --daemonize=no --system=no --exit-idle-time=-1 --disallow-exit \
            --use-pid-file=no --realtime=no --high-priority=no --enable-memfd=no \
            --log-target=file:"$dir/pulse.log" </dev/null >/dev/null 2>&1
    ) &
    echo $! >"$dir/pulse.pid"
    env_lines="PULSE_SERVER=unix:$dir/run/native
PULSE_RUNTIME_PATH=$dir/run
PULSE_STATE_PATH=$dir/state
PULSE_COOKIE=$dir/state/cookie
PULSE_CLIENTCONFIG=$dir/client.conf"
    for _ in $(seq 100); do
        if env $env_lines pactl info >/dev/null 2>&1; then
            echo "$env_lines"
            exit 0
        fi
        sleep 0.05
    done
    echo "pulse-server.sh: the server did not start; see $dir/pulse.log" >&2
    exit 1
    ;;
stop)
    [ -f "$dir/pulse.pid" ] || exit 0
    pid=$(cat "$dir/pulse.pid")
    kill -TERM "$pid" 2>/dev/null || true
    for _ in $(seq 100); do
        state=$(ps -o stat= -p "$pid" 2>/dev/null || true)
        case "$state" in "" | Z*) break ;; esac
        sleep 0.02
    done
    kill -KILL "$pid" 2>/dev/null || true
    rm -f "$dir/pulse.pid"
    ;;
*)
    echo "usage: pulse-server.sh start|stop DIR" >&2
    exit 2
    ;;
esac
