#!/usr/bin/env bash
# The rules between the browser's windows under a real window manager (openbox on Xvfb), at
# 1024x768 and 800x600; a check for a person to run, not part of CI. Prints one line per check
# ("ok" or "FAIL") and leaves screenshots in ${VEXA_SHOTS_DIR:-build/screenshots}/windows-*.png;
# exits 1 when a check failed, 0 (with "skipped") when Xvfb or openbox is missing.
#   scripts/check_windows.sh [WIDTHxHEIGHT...]
set -euo pipefail
cd "$(dirname "$0")/.."

build=${VEXA_BUILD_DIR:-build}
shots=${VEXA_SHOTS_DIR:-$build/screenshots}

if [ "${1:-}" != --inside ]; then
  for tool in xvfb-run openbox xdotool xprop import; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is missing"; exit 0; }
  done
  cmake --build "$build" --target vexa_cds demo_disc >/dev/null
  mkdir -p "$shots"
  status=0
  for size in "${@:-1024x768 800x600}"; do
    for s in $size; do
      xvfb-run -a -s "-screen 0 ${s}x24" bash "$0" --inside "$s" || status=1
    done
  done
  exit $status
fi

# ---- inside the X server -------------------------------------------------------------------
set +eu  # a step that fails shows as a failed check; the checks go on
size=$2
screen_w=${size%x*}
screen_h=${size#*x}
failed=0
check() {  # check NAME CONDITION...
  local name=$1
  shift
  if "$@"; then echo "ok    $size $name"; else echo "FAIL  $size $name"; failed=1; fi
}

home=$(mktemp -d)
trap 'kill $browser $wm 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$home"' EXIT
openbox --sm-disable &
wm=$!
for _ in $(seq 50); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window && break; sleep 0.1; done
sleep 1  # openbox takes a moment more before it maps the windows it manages
mkdir -p "$home/vexa"
printf '[Glowne]\nKoniec=1\nSciezka=/proc/vexa-brak/\n' >"$home/vexa/PELTA.INI"
XDG_CONFIG_HOME=$home XDG_DATA_HOME=$home XDG_RUNTIME_DIR=$home "$build/browser/app/vexa_cds" "$build/demo-disc" &
browser=$!

window() {  # the id of the visible window titled $1, waiting for it up to 20 seconds
  timeout 20 xdotool search --sync --onlyvisible --name "^$1\$" 2>/dev/null | head -1 || true
}
active_name() { xdotool getactivewindow getwindowname 2>/dev/null || echo "(none)"; }
# The windows from the bottom of the stack to its top, as decimal ids.
stacking() {
  xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //' | tr ',' '\n' | while read -r id; do
    printf '%d\n' "$id"; done
}
above() {  # above UPPER LOWER
  local order
  order=$(stacking)
  [ -n "$1" ] && [ -n "$2" ] || { echo "      no window: '$1' '$2'"; return 1; }
  [ "$(grep -n "^$1\$" <<<"$order" | cut -d: -f1)" -gt "$(grep -n "^$2\$" <<<"$order" | cut -d: -f1)" ]
}
not_always_above() { ! xprop -id "$1" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE; }
# The window's frame lies inside the screen.
inside() {
  local X Y WIDTH HEIGHT l r t b info
  [ -n "$1" ] || { echo "      no window"; return 1; }
  info=$(xwininfo -id "$1")
  X=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
  Y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
  WIDTH=$(sed -n 's/^ *Width: *//p' <<<"$info")
  HEIGHT=$(sed -n 's/^ *Height: *//p' <<<"$info")
  read -r l r t b < <(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
  [ $((X - l)) -ge 0 ] && [ $((Y - t)) -ge 0 ] && [ $((X + WIDTH + r)) -le "$screen_w" ] &&
    [ $((Y + HEIGHT + b)) -le "$screen_h" ] && return 0
  echo "      frame $((X - l)),$((Y - t)) to $((X + WIDTH + r)),$((Y + HEIGHT + b))"
  return 1
}
visible() { xdotool search --onlyvisible --name "." 2>/dev/null | sort; }
# new_window BEFORE: the id of a window that became visible since the list BEFORE was taken.
new_window() {
  local w
  for _ in $(seq 20); do
    w=$(comm -13 <(printf '%s\n' "$1") <(visible) | head -1)
    [ -n "$w" ] && { echo "$w"; return; }
    sleep 0.5
  done
}
shot() { sleep 0.5; import -window root "$shots/windows-$size-$1.png"; }
focus_main() { xdotool windowactivate --sync "$main" 2>/dev/null || true; sleep 0.5; }

main=$(timeout 20 xdotool search --sync --onlyvisible --name "^VEXA" | head -1)
[ -n "$main" ] || { echo "FAIL  $size the main window did not appear"; exit 1; }
sleep 1.5
focus_main
# The first key after the start: Space on the focused control must not end the browser.
xdotool key space
sleep 1
check "Space after the start leaves the browser running" kill -0 "$browser"

# Current-disc results, then the options dialog and the exit question over them.
xdotool key alt+z; find=$(window Wyszukiwanie); sleep 0.5
xdotool type --delay 50 "Sza"; xdotool key Return
found=$(window "Wyszukane elementy:")
check "the current-disc results are not kept above other programs" not_always_above "$found"
check "the current-disc results lie inside the screen" inside "$found"
focus_main
check "the current-disc results stay above the main window when it is active" above "$found" "$main"
xdotool key alt+c; options=$(window Opcje)
check "Opcje opens above the results" above "$options" "$found"
shot options-over-results
xdotool key Escape; sleep 1
check "after Opcje the main window has the focus" [ "$(xdotool getactivewindow)" = "$main" ]
xdotool key alt+w; question=$(window Informacja)
check "the exit question opens above the results" above "$question" "$found"
shot question-over-results
xdotool key alt+n; sleep 1
check "after the question the main window has the focus" [ "$(xdotool getactivewindow)" = "$main" ]

# Archive results at their designed place, which the smaller screen cannot hold whole.
focus_main
xdotool key alt+z; find=$(window Wyszukiwanie); sleep 0.5
sleep 0.5; xdotool type --delay 50 "a"; sleep 0.3
# "archiwalne" by keys: Shift+Tab from the text reaches the disc group on its checked button
# ("bieżąca"), the arrow chooses the other one.
xdotool key shift+Tab; sleep 0.2; xdotool key Down; sleep 0.3
xdotool key alt+z
arch=$(window "Znalezione w archiwum")
check "the archive results lie inside the screen" inside "$arch"
check "the archive results are not kept above other programs" not_always_above "$arch"
shot archive-results
focus_main
check "the archive results stay above the main window when it is active" above "$arch" "$main"
before=$(visible); xdotool key alt+p; help=$(new_window "$before")
check "the help opens above the results" above "$help" "$arch"
xdotool key Escape; sleep 0.5

# The help beside the find dialog.
focus_main
xdotool key alt+z; find=$(window Wyszukiwanie); sleep 0.5
before=$(visible); xdotool key alt+p; help=$(new_window "$before")
check "the help beside the find dialog lies inside the screen" inside "$help"
shot help-beside-find
xdotool key Escape; sleep 0.5; xdotool windowactivate --sync "$find" 2>/dev/null; xdotool key Escape
sleep 1

# A copy that fails: the error box, then the focus back on the main window.
focus_main
xdotool mousemove --window "$main" 40 80 click 1; sleep 0.3
xdotool key Right; sleep 0.3; xdotool key Down; sleep 0.3; xdotool key Tab; sleep 0.2
xdotool key Down; sleep 0.3
xdotool key alt+k; target=$(window "Kopiowanie - wybór katalogu"); sleep 0.5
xdotool key Return; sleep 2
shot copy-error
for _ in 1 2 3; do
  w=$(xdotool getactivewindow 2>/dev/null || true)
  [ -n "$w" ] && [ "$w" != "$main" ] && { xdotool key Return; sleep 1; }
done
sleep 1
check "after a failed copy the main window has the focus (now: $(active_name))" \
  [ "$(xdotool getactivewindow 2>/dev/null)" = "$main" ]
exit $failed
