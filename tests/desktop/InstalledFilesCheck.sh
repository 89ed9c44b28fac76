#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what a desktop reads of it: the layout
# the program finds its modules and resources in, the menu entry, the MIME types, the icon
# sizes, the metainfo and the manual page.
#   InstalledFilesCheck.sh CMAKE BUILD_DIR SOURCE_DIR APP_ID "ICON_SIZES" "MODULE_FILES"
set -u
cmake=$1 build=$2 source=$3 app_id=$4 sizes=$5 modules=$6
for tool in desktop-file-validate appstreamcli man update-mime-database rsvg-convert; do
    command -v "$tool" > /dev/null || { echo "needs $tool (scripts/install-deps.sh)"; exit 77; }
done
[ -f /usr/share/mime/packages/freedesktop.org.xml ] || { echo "needs shared-mime-info"; exit 77; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

prefix="$dir/prefix"
"$cmake" --install "$build" --prefix "$prefix" > "$dir/install.log" 2>&1 ||
    { echo "FAIL: cmake --install: $(tail -n 5 "$dir/install.log")"; exit 1; }

# The program looks for its modules in ../lib/kestrelvista95 and its resources in
# ../share/kestrelvista95, both from bin/.
[ -x "$prefix/bin/kestrelvista95" ] || fail "no bin/kestrelvista95"
[ -d "$prefix/share/kestrelvista95" ] || fail "no share/kestrelvista95"
# The help: its index and every topic the index names.
help="$prefix/share/kestrelvista95/help"
if [ -f "$help/index.txt" ]; then
    # context NUMBER FILE, keyword FILE TEXT, contents DEPTH FILE TITLE
    for topic in $(awk '$1 == "keyword" { print $2 } $1 == "context" || $1 == "contents" { print $3 }' \
                       "$help/index.txt" | sort -u); do
        [ -f "$help/$topic" ] || fail "help topic $topic is not installed"
    done
else
    fail "no share/kestrelvista95/help/index.txt"
fi
for module in $modules; do
    [ -f "$prefix/lib/kestrelvista95/$module" ] || fail "module $module is not installed"
done
for installed in "$prefix"/lib/kestrelvista95/*; do
    [ -e "$installed" ] || continue
    name=$(basename "$installed")
    [[ " $modules " == *" $name "* ]] || fail "lib/kestrelvista95/$name is no declared module"
done

# The menu entry: valid, starting the installed program with the files, with an installed icon.
entry="$prefix/share/applications/$app_id.desktop"
if [ -f "$entry" ]; then
    desktop-file-validate "$entry" > "$dir/validate" 2>&1 || fail "desktop-file-validate failed"
    grep -E 'error|warning' "$dir/validate" && fail "desktop-file-validate complained"
    exec_line=$(sed -n 's/^Exec=//p' "$entry")
    [ "$exec_line" = "kestrelvista95 %F" ] || fail "Exec=$exec_line"
    icon=$(sed -n 's/^Icon=//p' "$entry")
    [ -f "$prefix/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "no scalable icon $icon"
else
    fail "no $app_id.desktop"
fi

# Every fixed size is there, and each picture has the size of its folder.
for size in $sizes; do
    png="$prefix/share/icons/hicolor/${size}x${size}/apps/$icon.png"
    if [ ! -f "$png" ]; then
        fail "no ${size}x${size} icon"
        continue
    fi
    # The PNG header's width and height, big-endian at offsets 16 and 20.
    read -r width height < <(od -An -tu1 -j16 -N8 "$png" |
        awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
    [ "$width $height" = "$size $size" ] || fail "the ${size}x${size} icon is ${width}x${height}"
done

# The MIME types: our file builds into a database beside the shared one, and every extension
# of the media table and its other spellings has a type the menu entry names.
mime="$dir/mime"
mkdir -p "$mime/packages"
cp /usr/share/mime/packages/freedesktop.org.xml "$mime/packages/"
cp "$prefix/share/mime/packages/kestrelvista95.xml" "$mime/packages/" ||
    fail "no share/mime/packages/kestrelvista95.xml"
XDG_DATA_DIRS="$dir" XDG_DATA_HOME="$dir" update-mime-database "$mime" > "$dir/mime.log" 2>&1 || fail "update-mime-database: $(cat "$dir/mime.log")"
[ ! -s "$dir/mime.log" ] || fail "update-mime-database complained: $(cat "$dir/mime.log")"
types=";$(sed -n 's/^MimeType=//p' "$entry")"
extensions=$(
    grep -oE 'AddMediaType\("\*\.[A-Z0-9]+' "$source/src/shell/MediaTypes.cpp" | sed 's/.*\*\.//'
    grep -oE 'Alias\{"[A-Z0-9]+", "[A-Z0-9]+"\}' "$source/src/platform/formats/core/MediaExtensions.cpp" |
        sed -E 's/.*, "([A-Z0-9]+)"\}/\1/'
)
[ "$(echo "$extensions" | wc -l)" -ge 30 ] || fail "read only $(echo "$extensions" | wc -l) extensions"
for extension in $extensions; do
    glob="*.${extension,,}"
    named=
    for type in $(awk -F: -v glob="$glob" '$3 == glob {print $2}' "$mime/globs2"); do
        [[ "$types" == *";$type;"* ]] && named=$type
    done
    [ -n "$named" ] || fail "no type of the menu entry has $glob" \
        "(the database says: $(awk -F: -v glob="$glob" '$3 == glob {print $2}' "$mime/globs2" | xargs))"
done

# The metainfo.
metainfo="$prefix/share/metainfo/$app_id.metainfo.xml"
appstreamcli validate --no-net "$metainfo" > "$dir/appstream" 2>&1 ||
    fail "appstreamcli validate: $(cat "$dir/appstream")"
# The whole tree, as a software centre reads it: the metainfo with the menu entry it launches.
appstreamcli validate-tree --no-net "$prefix" > "$dir/tree" 2>&1 ||
    fail "appstreamcli validate-tree: $(cat "$dir/tree")"
grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" ||
    fail "the metainfo does not launch $app_id.desktop"

# The manual page renders without a warning and covers every option --help lists and the
# files of the program home.
page="$prefix/share/man/man1/kestrelvista95.1"
MANWIDTH=200 man --warnings -l "$page" > "$dir/page" 2> "$dir/page.err" || fail "man -l failed"
[ ! -s "$dir/page.err" ] || fail "man -l warned: $(cat "$dir/page.err")"
options=$("$prefix/bin/kestrelvista95" --help | grep -oE '(^| )--[a-z-]+' | tr -d ' ' | sort -u)
[ "$(echo "$options" | wc -l)" -ge 7 ] || fail "--help lists only: $options"
for option in $options; do
    grep -qF -- "$option" "$dir/page" || fail "the manual page lacks $option"
done
for file in VI95.INI WIN.INI SYSTEM.INI WINFILE.INI BATCHLOG.TXT GO.WAV STOP.WAV COMPLETE.WAV; do
    grep -q "$file" "$dir/page" || fail "the manual page lacks $file"
done
for section in SYNOPSIS OPTIONS FILES "EXIT STATUS"; do
    grep -q "^$section" "$dir/page" || fail "the manual page has no $section"
done
grep -q "kestrelvista95 $("$prefix/bin/kestrelvista95" --version | head -n1 | cut -d' ' -f2)" "$dir/page" ||
    fail "the manual page names another version"

[ "$failures" -eq 0 ] || exit 1
echo "the installed tree, menu entry, MIME types, icons, metainfo and manual page are sound"
