#!/usr/bin/env bash
# Starts the program, starts it again on the same home (it must bring the first forward and
# end at once with status 0), then ends the first with SIGTERM and checks the saved settings.
set -u
program="$1"
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export QT_QPA_PLATFORM=offscreen

"$program" --home "$home" --no-effects 2>/dev/null &
first=$!
# The first instance is ready when its socket (named after the user and the home) exists.
socket="/tmp/kestrelvista95-$(id -u)-$(printf %s "$home" | sha1sum | cut -c1-16)"
for _ in $(seq 1 300); do
    [ -S "$socket" ] && break
    sleep 0.1
done
[ -S "$socket" ] || { echo "the first instance never listened on $socket"; kill "$first"; exit 1; }

timeout 20 "$program" --home "$home" --no-effects 2>/dev/null
second=$?
if [ "$second" -ne 0 ]; then
    echo "second start ended with $second"; kill "$first"; exit 1
fi
if ! kill -0 "$first" 2>/dev/null; then
    echo "the first instance is gone"; exit 1
fi

kill -TERM "$first"
wait "$first"
status=$?
[ "$status" -eq 0 ] || { echo "first instance ended with $status"; exit 1; }

ini="$home/VI95.INI"
grep -q '^lp=/' "$ini" || { echo "no lp in VI95.INI"; cat "$ini"; exit 1; }
grep -Eq '^Init=[0-9]{42}$' "$ini" || { echo "no 42-digit Init"; cat "$ini"; exit 1; }
grep -Eq '^dV=[0-9]{12}$' "$ini" || { echo "no 12-digit dV"; cat "$ini"; exit 1; }
for key in Prefix Suffix Start Increment; do
    grep -q "^$key=" "$ini" || { echo "no $key"; cat "$ini"; exit 1; }
done
[ "$(grep -c '^Init=' "$ini")" -eq 2 ] || { echo "no [BATCH] Init"; cat "$ini"; exit 1; }
echo "second instance refused, settings saved"
