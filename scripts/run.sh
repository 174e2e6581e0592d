#!/usr/bin/env bash
# Builds the program and starts it; arguments go to the program.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh" run
cmake -S "$top" -B "$top/build-run" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZORVANE_BENCH=OFF >/dev/null
cmake --build "$top/build-run" -j "$(nproc)" --target zorvane
exec "$top/build-run/zorvane/zorvane" "$@"
