#!/usr/bin/env bash
# Builds everything and runs every test against a private sound server; then the engine and layer tests
# again in a build with AddressSanitizer and UndefinedBehaviorSanitizer. Exits with the tests' result.
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh" test || exit 1

build=$top/build
work=$(mktemp -d /tmp/zorvane-test.XXXXXX)
cleanup() {
    "$top/scripts/pulse-server.sh" stop "$work/pulse"
    rm -rf "$work"
}
trap cleanup EXIT

jobs=$(nproc)
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZORVANE_WERROR=ON >/dev/null || exit 1
cmake --build "$build" -j "$jobs" || exit 1

pulse_env=$("$top/scripts/pulse-server.sh" start "$work/pulse") || exit 1
while IFS= read -r line; do export "${line?}"; done <<<"$pulse_env"
export XDG_RUNTIME_DIR=$work/runtime XDG_CONFIG_HOME=$work/config HOME=$work/home QT_QPA_PLATFORM=offscreen
mkdir -p "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME" "$HOME"
chmod 700 "$XDG_RUNTIME_DIR"

# Names the failures of both runs again at the very end, where a log cut to its last lines still shows them.
failures() {
    local log=$1/Testing/Temporary/LastTestsFailed.log
    [ -s "$log" ] && sed "s|^|$2: |" "$log"
}

status=0
failed=""
ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 300 || {
    status=1
    failed=$(failures "$build" main)
}

if [ "${ZORVANE_SKIP_SANITIZERS:-0}" != 1 ]; then
    san=$top/build-sanitize
    cmake -S "$top" -B "$san" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZORVANE_WERROR=ON -DZORVANE_SANITIZE=ON \
        -DZORVANE_GUI=OFF -DZORVANE_BENCH=OFF >/dev/null || exit 1
    cmake --build "$san" -j "$jobs" || exit 1
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1 \
        ctest --test-dir "$san" --output-on-failure -j "$jobs" --timeout 600 -L engine || {
        status=1
        failed+=$'\n'$(failures "$san" sanitized)
    }
fi
if [ $status != 0 ]; then
    echo "Tests that failed:"
    echo "${failed:-(see above)}"
fi
exit $status
