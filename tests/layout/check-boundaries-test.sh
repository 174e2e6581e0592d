#!/usr/bin/env bash
# The boundary check reports each kind of crossing in a small tree, and passes the same tree without it.
# Usage: check-boundaries-test.sh <check script>
set -uo pipefail
check=${1:?check script}
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT

mkdir -p "$tree"/{app/window,controls/Button,record/core,record/mp3,record/include/record} \
    "$tree"/platform/{wave,wm,kestmixer}/{src,include/win}
touch "$tree"/record/core/Music.h "$tree"/record/include/record/RecordTypes.h "$tree"/platform/wave/src/Pulse.h
clean() {
    printf '#include "record/RecordTypes.h"\n#include "win/Window.h"\n#include <QWidget>\n' >"$tree"/app/window/Main.cpp
    printf '#include <QWidget>\n' >"$tree"/controls/Button/Button.cpp
    printf '#include "core/Music.h"\n#include <lame/lame.h>\n' >"$tree"/record/mp3/Encoder.cpp
    printf '#include <pulse/stream.h>\n' >"$tree"/platform/wave/src/Pulse.cpp
    printf '#include <QDialog>\n' >"$tree"/platform/kestmixer/src/RecordingControlWindow.cpp
    printf '#include <libavformat/avformat.h>\n' >"$tree"/platform/wm/src/Demuxer.cpp
    rm -f "$tree"/record/core/Extra.h "$tree"/platform/wave/include/win/Extra.h
}

failures=0
clean
if ! "$check" "$tree" >/dev/null; then
    echo "FAIL: the clean tree is reported"
    failures=$((failures + 1))
fi

# Each case: a line appended to a file, and the rule's words that the report must hold.
cases=(
    'app/window/Main.cpp;#include "core/Music.h";reach the engine through record/include'
    'app/window/Main.cpp;#include "Music.h";reach the engine through record/include'
    'controls/Button/Button.cpp;#include "Pulse.h";reach the engine through record/include'
    'record/core/Extra.h;#include <QString>;do not include Qt'
    'platform/wave/src/Pulse.cpp;#include <QObject>;do not include Qt'
    'app/window/Main.cpp;#include <pulse/simple.h>;<pulse/> is included only'
    'record/core/Extra.h;#include <libavutil/frame.h>;<(libav|libsw)> is included only'
    'platform/wave/src/Pulse.cpp;#include <mpg123.h>;<mpg123> is included only'
    'app/window/Main.cpp;#include <taglib/mpegfile.h>;is included only in record/mp3'
    'platform/wm/src/Demuxer.cpp;  #  include <taglib/tag.h>;is included only in record/mp3'
    'record/core/Extra.h;#include <taglib/id3v2tag.h>;Headers that other folders include'
    'platform/wave/include/win/Extra.h;#include <pulse/sample.h>;Headers that other folders include'
)
for entry in "${cases[@]}"; do
    IFS=';' read -r file line words <<<"$entry"
    clean
    echo "$line" >>"$tree/$file"
    out=$("$check" "$tree")
    status=$?
    if [ $status -eq 0 ] || ! grep -qF -- "$words" <<<"$out" || ! grep -qF -- "$file" <<<"$out"; then
        printf 'FAIL: %s in %s: status %s, report:\n%s\n' "$line" "$file" "$status" "$out"
        failures=$((failures + 1))
    fi
done
[ $failures -eq 0 ] && echo "Every crossing is reported."
exit $((failures > 0))
