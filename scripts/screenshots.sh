#!/usr/bin/env bash
# Screenshots of the real windows under Xvfb, for a person to look at; not part of CI.
#   scripts/screenshots.sh [NAME...]    (no NAME: every screenshot)
# Each screenshot is one function shot_NAME below; add yours the same way. The pictures go to
# ${VEXA_SHOTS_DIR:-build/screenshots}; the programs come from ${VEXA_BUILD_DIR:-build}.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${VEXA_BUILD_DIR:-build}
shots=${VEXA_SHOTS_DIR:-$build/screenshots}
mkdir -p "$shots"

# snap OUT.png SECONDS COMMAND...: runs COMMAND on a fresh 1280x1024 Xvfb display, takes the
# whole screen after SECONDS, then ends COMMAND.
snap() {
  local out=$1 wait=$2
  shift 2
  xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
    out=$1 wait=$2
    shift 2
    "$@" &
    pid=$!
    sleep "$wait"
    import -window root "$out"
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true' snap "$out" "$wait" "$@"
  echo "$out"
}

# The slide show on the demo disc, its first picture.
shot_slajdy() {
  cmake --build "$build" --target demo_slajdy >/dev/null
  snap "$shots/slajdy.png" 2 "$build/demo-disc/slajdy"
}

names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  mapfile -t names < <(declare -F | awk '{print $3}' | sed -n 's/^shot_//p')
fi
for name in "${names[@]}"; do
  "shot_$name"
done
