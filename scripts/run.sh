#!/usr/bin/env bash
# The one run command: installs what is missing, builds, builds the demo disc and opens the
# browser on it. Without a display the browser runs under Xvfb and a screenshot is saved.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
build=${VEXA_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)"

disc="$build/demo-disc"
if [ ! -f "$disc/vexa.dat" ]; then
  echo "run: the demo disc is not built yet ($disc/vexa.dat missing)" >&2
  exit 1
fi

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$build/browser/app/vexa_cds" "$disc"
fi

shot="$build/screenshots/run.png"
mkdir -p "$(dirname "$shot")"
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  "$1" "$2" & pid=$!
  sleep 4
  import -window root "$3"
  kill $pid 2>/dev/null || true
  wait $pid 2>/dev/null || true
' _ "$(realpath "$build/browser/app/vexa_cds")" "$(realpath "$disc")" "$shot"
echo "run: no display here; the browser ran under Xvfb, screenshot saved in $shot"
