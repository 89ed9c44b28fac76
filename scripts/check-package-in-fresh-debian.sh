#!/usr/bin/env bash
# Installs the built package in a fresh Debian 12 root and checks it as a user would meet it:
# apt pulls in every dependency, the program describes a wave file, opens its window (when a
# display is given) and a purge leaves nothing of it behind but the user's program home.
#
#   scripts/check-package-in-fresh-debian.sh PACKAGE.deb [ROOT [SCREENSHOT.png]]
#
# Needs root, debootstrap and Debian's package mirror (the one apt uses here); it takes a few
# minutes, so it is run by hand and not by CI. ROOT is made with debootstrap when it does not
# exist (default: a new temporary folder). With DISPLAY set to a running X server, the window
# is opened there and a screenshot saved (ImageMagick's import and xdotool on this machine).
set -euo pipefail

package=$(realpath "$1")
root=${2:-$(mktemp -d)/bookworm}
screenshot=${3:-}
fail() { echo "FAIL: $*" >&2; exit 1; }
[ "$(id -u)" -eq 0 ] || fail "needs root"

# The mirror this machine's apt uses for bookworm.
# Only the files apt reads (a disabled file keeps another ending), and Debian's own archive.
sources=(/etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources)
mirror=$(grep -hoE '^(deb +|URIs: *)https?://[^ ]+' "${sources[@]}" 2> /dev/null |
    sed -E 's/^(deb +|URIs: *)//' | grep -E '/debian/?$' | grep -v security | head -n1 || true)
[ -n "$mirror" ] || fail "no package mirror in /etc/apt/sources.list*"

if [ ! -x "$root/bin/sh" ]; then
    command -v debootstrap > /dev/null || fail "needs debootstrap (apt-get install debootstrap)"
    echo "== making a Debian 12 root in $root"
    mkdir -p "$(dirname "$root")"
    debootstrap --variant=minbase bookworm "$root" "$mirror" > "$root.debootstrap.log" 2>&1 ||
        fail "debootstrap failed: see $root.debootstrap.log"
fi

mounted=()
cleanup() {
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount "${mounted[i]}" || true; done
}
trap cleanup EXIT
bind() {
    mkdir -p "$root$1"
    mount --bind "$1" "$root$1"
    mounted+=("$root$1")
}
mount -t proc proc "$root/proc" && mounted+=("$root/proc")
bind /dev
bind /dev/pts
if [ -n "${DISPLAY:-}" ] && [ -d /tmp/.X11-unix ]; then
    bind /tmp/.X11-unix
fi
cp /etc/resolv.conf "$root/etc/resolv.conf"
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 "$@"; }

echo "== installing $(basename "$package") with its dependencies"
cp "$package" "$root/tmp/"
in_root apt-get update -qq
before=$(in_root dpkg-query -W -f '${Package}\n' | sort)
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
    "/tmp/$(basename "$package")" > "$root/tmp/install.log" 2>&1 ||
    fail "apt-get install failed: $(tail -n 20 "$root/tmp/install.log")"
after=$(in_root dpkg-query -W -f '${Package}\n' | sort)
pulled=$(comm -13 <(echo "$before") <(echo "$after"))
echo "   $(echo "$pulled" | wc -l) packages installed"

echo "== libraries: linked, opened on first use, plugins, SoundFont, font"
for binary in /usr/bin/kestrelvista95 /usr/lib/kestrelvista95/libkv_magick.so; do
    missing=$(in_root ldd "$binary" | grep 'not found' || true)
    [ -z "$missing" ] || fail "$binary misses $missing"
done
for soname in libmpv.so.2 libfluidsynth.so.3; do
    in_root ldconfig -p | grep -q "$soname" || fail "$soname is not installed"
done
for file in /usr/share/sounds/sf2/TimGM6mb.sf2 /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf \
    /usr/lib/x86_64-linux-gnu/qt6/plugins/platforms/libqxcb.so \
    /usr/lib/x86_64-linux-gnu/qt6/plugins/imageformats/libqwebp.so; do
    [ -e "$root$file" ] || fail "$file is missing"
done

echo "== --info on a wave file"
{
    printf 'RIFF\x44\x03\x00\x00WAVEfmt \x10\x00\x00\x00\x01\x00\x01\x00'
    printf '\x40\x1f\x00\x00\x40\x1f\x00\x00\x01\x00\x08\x00data\x20\x03\x00\x00'
    head -c 800 /dev/zero | tr '\0' '\200'
} > "$root/tmp/tone.wav"
in_root kestrelvista95 --info /tmp/tone.wav > "$root/tmp/info.txt" ||
    fail "--info ended with $?: $(cat "$root/tmp/info.txt")"
grep -q '^Wave Format:' "$root/tmp/info.txt" || fail "no wave lines: $(cat "$root/tmp/info.txt")"
sed 's/^/   /' "$root/tmp/info.txt" | head -n 12
in_root kestrelvista95 --version | head -n1
in_root man -l /usr/share/man/man1/kestrelvista95.1 > /dev/null 2>&1 ||
    in_root test -s /usr/share/man/man1/kestrelvista95.1 || fail "no manual page"

if [ -n "${DISPLAY:-}" ] && [ -d "$root/tmp/.X11-unix" ]; then
    echo "== the window on $DISPLAY"
    chroot "$root" env -i PATH=/usr/bin:/bin HOME=/root LANG=C.UTF-8 DISPLAY="$DISPLAY" \
        kestrelvista95 --home /root/kvhome --no-effects /tmp/tone.wav > "$root/tmp/window.log" 2>&1 &
    program=$!
    window=
    for _ in $(seq 1 100); do
        window=$(xdotool search --all --pid "$program" --name '^Kestrelvista 95' 2> /dev/null | head -n1) || true
        [ -n "$window" ] && break
        kill -0 "$program" 2> /dev/null || fail "the program ended: $(cat "$root/tmp/window.log")"
        sleep 0.2
    done
    [ -n "$window" ] || fail "no window: $(cat "$root/tmp/window.log")"
    sleep 1
    echo "   window: $(xdotool getwindowname "$window")"
    if [ -n "$screenshot" ]; then
        import -window root "$screenshot"
        echo "   screenshot: $screenshot"
    fi
    kill -TERM "$program"
    wait "$program" || fail "the program ended with $? after SIGTERM"
    [ -f "$root/root/kvhome/VI95.INI" ] || fail "the settings were not saved"
fi

echo "== purge"
files=$(in_root dpkg-query -L kestrelvista95)
in_root env DEBIAN_FRONTEND=noninteractive apt-get purge -y -q kestrelvista95 > /dev/null
left=
while IFS= read -r path; do
    [ -f "$root$path" ] && left+=" $path"
done <<< "$files"
[ -z "$left" ] || fail "left behind:$left"
for dir in /usr/share/kestrelvista95 /usr/lib/kestrelvista95; do
    [ ! -e "$root$dir" ] || fail "$dir is left behind"
done
status=$(in_root dpkg-query -W -f '${Status}' kestrelvista95 2> /dev/null || true)
case "$status" in
"" | *" not-installed") ;;
*) fail "dpkg still holds kestrelvista95: $status" ;;
esac
if [ -n "${DISPLAY:-}" ] && [ -d "$root/tmp/.X11-unix" ]; then
    [ -f "$root/root/kvhome/VI95.INI" ] || fail "the purge removed the user's program home"
fi
echo "PASS: installed with its dependencies, ran, and purged without a trace"
