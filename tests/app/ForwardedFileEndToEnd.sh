#!/usr/bin/env bash
# Under a virtual X display: a second start with two files on its command line (relative to
# its own folder) ends at once, and the running copy selects them and shows the first one,
# which its window title names.
set -u
program=$(realpath "$1")
for tool in Xvfb xdotool; do
    command -v "$tool" > /dev/null || { echo "needs $tool (scripts/install-deps.sh)"; exit 77; }
done

dir=$(mktemp -d)
home="$dir/home"
mkdir -p "$home" "$dir/pics"
first=
xvfb=
cleanup() {
    [ -n "$first" ] && kill "$first" 2> /dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2> /dev/null
    rm -rf "$dir"
}
trap cleanup EXIT
# The server picks a free display itself and tells its number when it is ready.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3> "$dir/display" 2> /dev/null &
xvfb=$!
for _ in $(seq 1 100); do
    [ -s "$dir/display" ] && break
    sleep 0.05
done
[ -s "$dir/display" ] || { echo "Xvfb did not start"; exit 1; }
export DISPLAY=":$(head -n1 "$dir/display")"
fail() { echo "$*"; exit 1; }
unset QT_QPA_PLATFORM
# On a real display the desktop bus library keeps a read buffer to the end; the sanitizer build
# finds its suppression only in the full allocation stack, which the fast unwinder cuts short.
if [ -n "${ASAN_OPTIONS:-}" ]; then
    export ASAN_OPTIONS="$ASAN_OPTIONS:fast_unwind_on_malloc=0"
fi
{
    printf 'RIFF\x44\x03\x00\x00WAVEfmt \x10\x00\x00\x00\x01\x00\x01\x00'
    printf '\x40\x1f\x00\x00\x40\x1f\x00\x00\x01\x00\x08\x00data\x20\x03\x00\x00'
    head -c 800 /dev/zero | tr '\0' '\200'
} > "$dir/pics/handed over.wav"
cp "$dir/pics/handed over.wav" "$dir/pics/also.wav"

"$program" --home "$home" --no-effects --headless-media 2> "$dir/first.err" &
first=$!
# A search can fail while a window of the program comes or goes (the start window closes
# after the main window is up), so the window counts as found once a search finds it.
shown=
for _ in $(seq 1 200); do
    if xdotool search --all --pid "$first" --name '^Kestrelvista 95' > /dev/null 2>&1; then
        shown=1
        break
    fi
    kill -0 "$first" 2> /dev/null || fail "the first copy ended: $(cat "$dir/first.err")"
    sleep 0.1
done
[ -n "$shown" ] || fail "the first copy shows no window"
if xdotool search --all --pid "$first" --name 'handed over' > /dev/null 2>&1; then
    fail "the first copy shows the file before it was handed over"
fi

(cd "$dir/pics" && timeout 20 "$program" --home "$home" --no-effects "handed over.wav" also.wav)
second=$?
[ "$second" -eq 0 ] || fail "the second start ended with $second"

window=
for _ in $(seq 1 100); do
    window=$(xdotool search --all --pid "$first" --name 'handed over\.wav' 2> /dev/null | head -1)
    [ -n "$window" ] && break
    sleep 0.1
done
[ -n "$window" ] || fail "the first copy did not select the handed-over file:" \
    "$(for w in $(xdotool search --all --pid "$first" --name .); do xdotool getwindowname "$w"; done)"
title=$(xdotool getwindowname "$window")
[[ "$title" == "Kestrelvista 95 - "*"/pics/handed over.wav" ]] || fail "unexpected title '$title'"

kill -TERM "$first"
wait "$first"
status=$?
first=
[ "$status" -eq 0 ] || fail "the first copy ended with $status"
echo "the running copy selected the files of the second start: $title"
