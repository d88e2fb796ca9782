#!/usr/bin/env bash
# Installs what the build, the tests and the run need (Debian 12). Idempotent and quiet when
# everything is already there.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config ccache clang libclang-rt-14-dev
  qt6-base-dev qt6-svg-dev libqt6svg6 qt6-image-formats-plugins libgl-dev
  libjpeg62-turbo-dev libblkid-dev libwmf-dev libemf2svg-dev
  libgtest-dev libgmock-dev libbenchmark-dev zlib1g-dev libdeflate-dev
  libsqlite3-dev libarchive-dev libudfread-dev
  zip unzip libarchive-tools p7zip-full python3 xvfb xauth x11-utils xdotool imagemagick xorriso
  genisoimage
  e2fsprogs util-linux fonts-dejavu-core fonts-urw-base35
  desktop-file-utils appstream man-db groff-base dpkg-dev file
  fuseiso9660 fuse dbus-daemon python3-dbus python3-gi
  openbox at-spi2-core python3-pyatspi qt6-translations-l10n
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
echo "setup: installing ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq >/dev/null
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
