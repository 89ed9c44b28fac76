#!/usr/bin/env bash
# Runs the built program with file names that look like options: after --info every argument
# is a file, whatever it looks like; unknown options end with status 2 and a one-line hint.
set -u
program=$(realpath "$1")
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
export QT_QPA_PLATFORM=offscreen
fail() { echo "$*"; exit 1; }

# A 0.1 s mono 8-bit 8000 Hz wave file.
wave() {
    {
        printf 'RIFF\x44\x03\x00\x00WAVEfmt \x10\x00\x00\x00\x01\x00\x01\x00'
        printf '\x40\x1f\x00\x00\x40\x1f\x00\x00\x01\x00\x08\x00data\x20\x03\x00\x00'
        head -c 800 /dev/zero | tr '\0' '\200'
    } > "$1"
}
files="$dir/files"
mkdir "$files"
wave "$files/-platform"
wave "$files/a b.wav"
wave "$files/-reverse"
wave "$files/--home"

# Counts the files a report describes.
described() { grep -c '^File Name:' "$dir/out"; }

(cd "$files" && "$program" --info -platform "a b.wav" > "$dir/out" 2> "$dir/err")
status=$?
[ "$status" -eq 0 ] || fail "--info -platform 'a b.wav' ended with $status: $(cat "$dir/err")"
[ "$(described)" -eq 2 ] || fail "--info -platform 'a b.wav' described $(described) files"
grep -q $'^File Name: \t*-platform$' "$dir/out" || fail "no report of -platform"
grep -q $'^File Name: \t*a b.wav$' "$dir/out" || fail "no report of 'a b.wav'"

# The shell's * in a folder that holds such names (relative names, from that folder).
(cd "$files" && "$program" --info -- * > "$dir/out" 2> "$dir/err")
# "--" itself is one more file name after --info, and does not exist.
[ "$(described)" -eq 4 ] || fail "--info * described $(described) of 4 files: $(cat "$dir/out")"
grep -q $'^File Name: \t*-reverse$' "$dir/out" || fail "-reverse was skipped"
grep -q $'^File Name: \t*--home$' "$dir/out" || fail "--home was skipped"
grep -q -- '--: File not found.' "$dir/err" || fail "no word on the file named --: $(cat "$dir/err")"

(cd "$files" && "$program" --info * > "$dir/out" 2> "$dir/err")
status=$?
[ "$status" -eq 0 ] || fail "--info * ended with $status: $(cat "$dir/err")"
[ "$(described)" -eq 4 ] || fail "--info * described $(described) of 4 files"

for bad in "--bogus" "-platform offscreen" "-reverse" "--home" "--version=1" "--vers"; do
    # shellcheck disable=SC2086
    "$program" $bad > "$dir/out" 2> "$dir/err"
    status=$?
    [ "$status" -eq 2 ] || fail "'$bad' ended with $status"
    [ "$(wc -l < "$dir/err")" -eq 1 ] || fail "'$bad' wrote $(wc -l < "$dir/err") lines: $(cat "$dir/err")"
    grep -q -- '--help' "$dir/err" || fail "'$bad' does not name --help: $(cat "$dir/err")"
    [ ! -s "$dir/out" ] || fail "'$bad' wrote to standard output"
done

"$program" --help > "$dir/out" 2> "$dir/err"
status=$?
[ "$status" -eq 0 ] || fail "--help ended with $status"
for option in "--home DIR" "--windows-kind=win31|winnt|win95" "--no-effects" \
              "--headless-media" "--info FILE..." "--help"; do
    grep -qF -- "$option" "$dir/out" || fail "--help does not show $option"
done
"$program" --version > "$dir/out" 2> "$dir/err"
status=$?
[ "$status" -eq 0 ] || fail "--version ended with $status"
head -n1 "$dir/out" | grep -qE '^kestrelvista95 [0-9]+(\.[0-9]+)+$' ||
    fail "--version does not start with the name and version: $(head -n1 "$dir/out")"
[ ! -s "$dir/err" ] || fail "--version wrote to standard error: $(cat "$dir/err")"
echo "file names that look like options are files; wrong options end with status 2"
