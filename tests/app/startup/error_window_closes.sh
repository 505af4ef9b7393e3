#!/bin/sh
# Without the library beside it and without "--check-sdk", the executable writes the critical
# line, shows its error window, waits until the window is closed and then ends with exit code 3.
# Usage: error_window_closes.sh EXECUTABLE CLOSER   (run on an X display, e.g. under xvfb-run)
set -u
executable=$1
closer=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cp "$executable" "$dir/"
QT_QPA_PLATFORM=xcb "$dir/$(basename "$executable")" 2>"$dir/stderr" &
pid=$!
if ! python3 "$closer" "Quarro Orvel — SDK incompatible" 60; then
    kill "$pid"
    cat "$dir/stderr"
    exit 1
fi
wait "$pid"
code=$?
cat "$dir/stderr"
if [ "$code" -ne 3 ]; then
    echo "exit code $code, expected 3"
    exit 1
fi
grep -q "^SDK absent ou impossible à charger : " "$dir/stderr"
