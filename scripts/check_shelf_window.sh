#!/usr/bin/env bash
# The shelf window as a user drives it, under a real window manager (openbox on Xvfb) and read
# over AT-SPI: a query typed, a hit chosen with the keyboard, Enter starting the browser on that
# disc at that program (a folder copy, then an image while the first browser still runs), and a
# disc that is not there asked for. A check for a person to run, not part of CI. Prints one line
# per check ("ok" or "FAIL") and leaves screenshots in
# ${VEXA_SHOTS_DIR:-build/screenshots}/shelf-*.png; exits 1 when a check failed, 0 (with
# "skipped") when a tool is missing.
#   scripts/check_shelf_window.sh
set -euo pipefail
cd "$(dirname "$0")/.."

build=$(realpath "${VEXA_BUILD_DIR:-build}")
shots=${VEXA_SHOTS_DIR:-$build/screenshots}
session=$(realpath ../shared/tools/atspi-session.sh 2>/dev/null || true)

if [ "${1:-}" != --inside ]; then
  for tool in xvfb-run openbox xdotool import dbus-daemon; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is missing"; exit 0; }
  done
  [ -f "$session" ] || { echo "skipped: no atspi-session.sh beside the project"; exit 0; }
  /usr/bin/python3 -c 'import pyatspi' 2>/dev/null ||
    { echo "skipped: python3-pyatspi is missing"; exit 0; }
  cmake --build "$build" --target vexa_cds vexa-polka vexa-disc demo_disc demo_shelf >/dev/null
  mkdir -p "$shots"
  exec xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" --inside
fi

# ---- inside the X server -------------------------------------------------------------------
set +eu  # a step that fails shows as a failed check; the checks go on
failed=0
check() {  # check NAME CONDITION...
  local name=$1
  shift
  if "$@"; then echo "ok    $name"; else echo "FAIL  $name"; failed=1; fi
}

export XHOME
XHOME=$(mktemp -d)
# shellcheck source=/dev/null
source "$session"
cleanup() {
  pkill -f "$XHOME" 2>/dev/null
  kill $polka $wm 2>/dev/null
  atspi_end
  wait 2>/dev/null
  rm -rf "$XHOME"
}
trap cleanup EXIT
openbox --sm-disable 2>/dev/null &
wm=$!
sleep 1.5
atspi_start || { echo "FAIL  the accessibility bus did not start"; exit 1; }
export XDG_DATA_HOME=$XHOME/data XDG_CONFIG_HOME=$XHOME/config XDG_RUNTIME_DIR=$XHOME
chmod 700 "$XHOME"

# The shelf: the demo disc as a folder, the two demo images in a folder of their own.
cp -r "$build/demo-shelf" "$XHOME/obrazy"
"$build/tools/vexa-disc/vexa-disc" shelf add "$XHOME/obrazy" "$build/demo-disc" >/dev/null 2>&1
PATH=$build/browser/app:$PATH "$build/shelf/polka/vexa-polka" &
polka=$!

dump() { atspi_dump --pid "$1" 2>/dev/null; }
has() {  # has PID REGEX: waits up to 15 seconds for a line of the program's windows
  local i
  for i in $(seq 75); do dump "$1" | grep -qE -- "$2" && return 0; sleep 0.2; done
  echo "      not shown: $2"
  return 1
}
activate_shelf() {
  xdotool search --sync --onlyvisible --name "^Półka płyt VEXA-CD\$" windowactivate --sync \
    2>/dev/null
}
browser_pid() {  # the newest browser that is not $1, waiting for it up to 15 seconds
  local i b
  for i in $(seq 75); do
    b=$(pgrep -n -f "browser/app/vexa_cds" || true)
    [ -n "$b" ] && [ "$b" != "${1:-}" ] && { echo "$b"; return 0; }
    sleep 0.2
  done
}

check "the shelf lists its three discs" has $polka "table cell: VEXA CD 12/2000"
check "the search field has the focus at the start" has $polka "text: Szukaj \[focused\]"
xdotool type --delay 40 "szach"
check "typing finds the program on the image" has $polka "table cell: Szachista 2000 \[selected"
check "and the one on the folder copy" has $polka "table cell: Szachista 2001$"
check "the current hit's description is shown" has $polka "text: Opis programu = Program szachowy"
import -window root "$shots/shelf-search.png"

# The folder copy's hit: Tab into the results, Down, Enter.
xdotool key Tab; sleep 0.3; xdotool key Down; sleep 0.3
check "Down chooses the second hit" has $polka "table cell: Szachista 2001 \[selected,focused"
xdotool key Return
first=$(browser_pid)
check "Enter starts the browser" test -n "$first"
check "on the folder copy of the disc" has "$first" "^frame: VEXA CD nr 3/2001 \(marzec\)"
check "in the program's category" has "$first" "table cell: Logiczne \[selected"
check "at the program" has "$first" "list item: Szachista 2001 \[selected"
import -window root "$shots/shelf-browser-folder.png"

# The image's hit while that browser runs: it is asked to end, and a new one opens the image.
activate_shelf
sleep 0.5
xdotool key Up; sleep 0.3; xdotool key Return
second=$(browser_pid "$first")
ended() {  # ended PID: waits up to 10 seconds for the process to end
  local i
  for i in $(seq 50); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.2; done
  return 1
}
check "the running browser ends" ended "$first"
check "a new browser starts on the image" has "$second" "^frame: VEXA CD 11/2000"
check "at the image's program" has "$second" "list item: Szachista 2000 \[selected"
import -window root "$shots/shelf-browser-image.png"
kill "$second" 2>/dev/null
sleep 2

# The image taken away: the shelf asks for the disc.
mv "$XHOME/obrazy" "$XHOME/gdzie-indziej"
activate_shelf
sleep 0.5
xdotool key Return
check "a disc that is not there is asked for" \
  has $polka "Włóż płytę \[VEXA_NR11_2000\] do napędu lub dodaj jej obraz do półki\."
import -window root "$shots/shelf-missing-disc.png"
xdotool key Escape
sleep 0.5
check "no browser starts for it" test -z "$(pgrep -f "browser/app/vexa_cds" || true)"
exit $failed
