#!/usr/bin/env bash
# The engine's tag read and write (id3_tag_tool: the work of GetSongInfo and SetSongInfo) against mid3v2,
# mutagen's tool, process for process on the same files: a 100 MB MP3 with a 500 KB cover picture, and 60 MB
# of zeros named .mp3. Prints each side's mean time per call and the ratio engine / mid3v2 (target: at most
# 0.5 for the tagged file). Usage: bench/id3-tags.sh [build folder]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build}
tool=$build/zorvane/id3_tag_tool
[ -x "$tool" ] || { echo "build id3_tag_tool first (cmake --build $build --target id3_tag_tool)" >&2; exit 1; }
work=$(mktemp -d /tmp/zorvane-id3-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
runs=${RUNS:-10}

# 60 s of tone at 320 kbit/s without a tag or an Info frame, repeated to 100 MB: constant bit rate frames
# join into one stream.
ffmpeg -nostdin -v error -f lavfi -i sine=frequency=440:duration=60 -ac 2 -c:a libmp3lame -b:a 320k \
    -write_xing 0 -id3v2_version 0 "$work/part.mp3"
big=$work/big.mp3
while [ "$(stat -c %s "$big" 2>/dev/null || echo 0)" -lt 100000000 ]; do cat "$work/part.mp3" >>"$big"; done
/usr/bin/python3 - "$big" <<'PY'
import os, sys
from mutagen.id3 import APIC, ID3, TIT2, TPE1, TALB
tag = ID3()
tag.add(TIT2(encoding=3, text="Title A"))
tag.add(TPE1(encoding=3, text="Artist"))
tag.add(TALB(encoding=3, text="Album"))
tag.add(APIC(encoding=3, mime="image/jpeg", type=3, desc="Cover", data=os.urandom(500 * 1024)))
tag.save(sys.argv[1], v2_version=4)
PY
head -c 60000000 /dev/zero >"$work/zeros.mp3"

# Mean seconds of one run of the command, over $runs runs.
mean_seconds() {
    local start end
    start=$(date +%s%N)
    for _ in $(seq "$runs"); do "$@" >/dev/null 2>&1 || true; done
    end=$(date +%s%N)
    awk -v ns=$((end - start)) -v runs="$runs" 'BEGIN { printf "%.4f", ns / runs / 1e9 }'
}
# Writes alternate between two titles of one length, so that each side can write in place.
engine_set() { "$tool" set "$big" "Title $((RANDOM % 2))"; }
mid3v2_set() { mid3v2 -t "Title $((RANDOM % 2))" "$big"; }

report() { # <what> <engine seconds> <mid3v2 seconds>
    awk -v what="$1" -v ours="$2" -v theirs="$3" \
        'BEGIN { printf "%-34s engine %8.4f s   mid3v2 %8.4f s   ratio %.3f\n", what, ours, theirs, ours / theirs }'
}
report "read, 100 MB with a 500 KB cover" "$(mean_seconds "$tool" get "$big")" "$(mean_seconds mid3v2 -l "$big")"
report "write, 100 MB with a 500 KB cover" "$(mean_seconds engine_set)" "$(mean_seconds mid3v2_set)"
report "read, 60 MB of zeros" "$(mean_seconds "$tool" get "$work/zeros.mp3")" "$(mean_seconds mid3v2 -l "$work/zeros.mp3")"
