#!/usr/bin/env bash
# Fails when a layer reaches past its boundary: the program or the controls into the engine's or a platform
# layer's insides, the engine or the platform into Qt, or a C library's header outside the folder that wraps
# it or into a header that other folders include. Prints every crossing as file:line: include.
# Usage: check-boundaries.sh <source root>
set -uo pipefail
cd "${1:?source root}" || exit 2

crossings=0
report() { # <rule> <grep output lines>
    [ -n "$2" ] || return 0
    printf '%s:\n%s\n' "$1" "$2"
    crossings=$((crossings + 1))
}
includes() { # <pattern> <paths...>: the matching include lines of the C++ files under the paths
    local pattern=$1
    shift
    grep -rnE --include='*.cpp' --include='*.h' "^[[:space:]]*#[[:space:]]*include[[:space:]]*$pattern" "$@" 2>/dev/null
}

# Headers the program may not name: the engine's own (all but record/include) and the layers' src/ folders,
# by their path from the engine's root or by their bare name.
private_headers() {
    (cd record && find . -path ./include -prune -o -name '*.h' -printf '%P\n')
    find record -path record/include -prune -o -name '*.h' -printf '%f\n'
    find platform/*/src -name '*.h' -printf '%f\n'
}
pattern=$(private_headers | sort -u | sed 's/[.]/[.]/g' | paste -sd'|')
report "The program and the controls reach the engine through record/include and the layers through their include/" \
    "$(includes "\"($pattern)\"" app controls)"

report "The engine and the platform layers do not include Qt (the mixer layer's own window aside)" \
    "$(includes '<Q' record platform | grep -v '^platform/kestmixer/src/RecordingControlWindow\.')"

# Each C library is included only in the folder that wraps it.
wrapped() { # <header pattern> <wrapping folders...>
    local header=$1
    shift
    local allowed
    allowed=$(printf '%s|' "$@")
    report "<$header> is included only in ${*}" \
        "$(includes "<$header" app controls record platform | grep -vE "^(${allowed%|})/")"
}
wrapped 'pulse/' platform/wave/src platform/kestmixer/src
wrapped '(libav|libsw)' platform/wm/src
wrapped 'mpg123' platform/mp3dec/src
wrapped '(lame|taglib/)' record/mp3

report "Headers that other folders include name no C library" \
    "$(includes '<(pulse/|libav|libsw|mpg123|lame|taglib/)' record --include='*.h' | grep '\.h:';
       includes '<(pulse/|libav|libsw|mpg123|lame|taglib/)' platform/*/include)"

[ $crossings -eq 0 ] && echo "No boundary is crossed."
exit $((crossings > 0))
