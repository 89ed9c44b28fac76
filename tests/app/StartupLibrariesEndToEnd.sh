#!/usr/bin/env bash
# The media engines' and the image codec's libraries are opened when first used, not when the
# program starts: the program does not need them to load, and --info of a wave file or a movie
# never maps them. Qt's GUI libraries belong to the window module: the program itself needs
# only Qt's core library, and --info of a file its header describes never maps them.
set -u
program=$(realpath "$1")
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
export QT_QPA_PLATFORM=offscreen
fail() { echo "$*"; exit 1; }

needed=$(readelf -d "$program" | grep NEEDED)
for engine in libmpv libfluidsynth libavcodec libGraphicsMagick libQt6Gui libQt6Widgets; do
    if grep -q "$engine" <<< "$needed"; then
        fail "the program needs $engine to start"
    fi
done

{
    printf 'RIFF\x44\x03\x00\x00WAVEfmt \x10\x00\x00\x00\x01\x00\x01\x00'
    printf '\x40\x1f\x00\x00\x40\x1f\x00\x00\x01\x00\x08\x00data\x20\x03\x00\x00'
    head -c 800 /dev/zero | tr '\0' '\200'
} > "$dir/tone.wav"
LD_DEBUG=files "$program" --info "$dir/tone.wav" > "$dir/out" 2> "$dir/loads"
status=$?
[ "$status" -eq 0 ] || fail "--info ended with $status"
grep -q '^Wave Format:' "$dir/out" || fail "no wave lines: $(cat "$dir/out")"
for engine in libmpv libfluidsynth libGraphicsMagick libQt6Gui libkv_window; do
    if grep -q "file=[^ ]*$engine" "$dir/loads"; then
        fail "--info of a wave file loaded $engine"
    fi
done
ffmpeg -v error -nostdin -f lavfi -i testsrc2=size=160x120:rate=10 -t 1 -c:v mjpeg \
    "$dir/clip.mov" < /dev/null || fail "ffmpeg could not make a movie"
LD_DEBUG=files "$program" --info "$dir/clip.mov" > "$dir/out" 2> "$dir/loads"
status=$?
[ "$status" -eq 0 ] || fail "--info of a movie ended with $status"
grep -q '^Video Length:' "$dir/out" || fail "no movie lines: $(cat "$dir/out")"
if grep -q "file=[^ ]*libmpv" "$dir/loads"; then
    fail "--info of a movie started the movie engine"
fi
if grep -q "file=[^ ]*libGraphicsMagick" "$dir/loads"; then
    fail "--info of a movie loaded the image codec"
fi
if grep -q "file=[^ ]*libQt6Gui" "$dir/loads"; then
    fail "--info of a movie loaded Qt's GUI"
fi
echo "the engines load on first use"
