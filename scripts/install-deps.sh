#!/usr/bin/env bash
# Installs every build, runtime and test dependency that is missing; does nothing when all are there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git ccache
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins qt6-image-formats-plugins qt6-svg-dev
  libgl-dev libegl-dev libxkbcommon-dev libglib2.0-dev
  libmpv-dev libfluidsynth-dev libgraphicsmagick++1-dev libtiff-dev libjpeg62-turbo-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev clang-format
  xvfb xauth xdotool dbus-daemon
  timgm6mb-soundfont fonts-dejavu-core
  ffmpeg libjpeg-turbo-progs mediainfo poppler-utils graphicsmagick
  librsvg2-bin desktop-file-utils appstream man-db shared-mime-info file dpkg-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
  SUDO=sudo
else
  SUDO=
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
