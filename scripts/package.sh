#!/usr/bin/env bash
# Builds the Debian package vexa_VERSION_ARCH.deb (CPack, dependencies from dpkg-shlibdeps) from
# the build tree and puts it into ${VEXA_PACKAGE_DIR:-build/package}. Install it with
#   sudo apt-get install ./build/package/vexa_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
build=${VEXA_BUILD_DIR:-build}
out=${VEXA_PACKAGE_DIR:-$build/package}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)"

mkdir -p "$out"
out=$(realpath "$out")
(cd "$build" && cpack -G DEB -B "$out" >/dev/null)
rm -rf "$out/_CPack_Packages"
ls "$out"/vexa_*.deb
