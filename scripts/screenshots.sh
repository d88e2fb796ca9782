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

# browser_shot NAME SETTINGS STEPS: the browser on the demo disc on a fresh 1280x1024 Xvfb display,
# with SETTINGS as its PELTA.INI; STEPS (xdotool commands, with $X $Y the window's top-left
# corner) bring it into the state to show, then the whole screen is taken.
browser_shot() {
  local name=$1 settings=$2 steps=$3
  cmake --build "$build" --target vexa_cds demo_disc >/dev/null
  local home
  home=$(mktemp -d)
  mkdir -p "$home/vexa"
  printf '%s\n' "$settings" >"$home/vexa/PELTA.INI"
  XDG_CONFIG_HOME=$home XDG_DATA_HOME=$home XDG_RUNTIME_DIR=$home xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
    out=$1 steps=$2 browser=$3 disc=$4
    "$browser" "$disc" &
    pid=$!
    wid=$(xdotool search --sync --onlyvisible --name "VEXA" | head -1)
    sleep 1
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    X=$X Y=$Y
    eval "$steps"
    sleep 1.5
    import -window root "$out"
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true' browser_shot "$shots/$name.png" "$steps" \
    "$(realpath "$build/browser/app/vexa_cds")" "$(realpath "$build/demo-disc")"
  rm -rf "$home"
  echo "$shots/$name.png"
}

# Opens "Gry", selects its first sub-category and in it the first program (by keyboard, as a user
# could), for the shots that need a program selected.
select_first_program='
    xdotool mousemove $((X + 40)) $((Y + 80)) click 1; sleep 0.3
    xdotool key Right; sleep 0.3; xdotool key Down; sleep 0.3
    xdotool key Tab; sleep 0.2; xdotool key Down; sleep 0.3'

# Gives the window the keyboard (there is no window manager to do it): a click on the tree's
# empty part.
focus_window='xdotool mousemove $((X + 130)) $((Y + 250)) click 1; sleep 0.3;'

# The main window: a category and a program selected, the program's hint under the mouse.
shot_browser_main() {
  browser_shot browser_main "[Glowne]" "$select_first_program
    xdotool mousemove \$((X + 330)) \$((Y + 78)); sleep 0.2
    xdotool mousemove \$((X + 334)) \$((Y + 80))"
}

# A message dialog: the exit question (Koniec set in the settings).
shot_browser_message() {
  browser_shot browser_message "[Glowne]
Koniec=1" "$focus_window xdotool key alt+w"
}

# The about box.
shot_browser_about() {
  browser_shot browser_about "[Glowne]" "$focus_window xdotool key alt+o"
}

# The screenshot viewer showing the first program's screenshot.
shot_browser_viewer() {
  browser_shot browser_viewer "[Glowne]" "$select_first_program
    xdotool key alt+r"
}

# The help window at the main window's topic.
shot_browser_help() {
  browser_shot browser_help "[Glowne]" "$focus_window xdotool key alt+p"
}

# The password dialog of the copy window: "Pakowacz" (Narzędzia, Pliki i archiwa) is an
# encrypted archive; its copy goes into a fresh folder under /tmp.
shot_copy_password() {
  local target
  target=$(mktemp -d)
  browser_shot copy_password "[Glowne]
Sciezka=$target/" "
    xdotool mousemove \$((X + 40)) \$((Y + 80)) click 1; sleep 0.3
    xdotool key Down; sleep 0.3; xdotool key Right; sleep 0.3; xdotool key Down; sleep 0.3
    xdotool key Tab; sleep 0.2; xdotool key Down Down; sleep 0.3
    xdotool key alt+k; sleep 1.5; xdotool key Return; sleep 1.5"
  rm -rf "$target"
}

# The help window beside each dialog that has "Pomoc": find (Znajdź), options (Opcje) and the copy
# target dialog (Kopiuj on the first program); the dialog stays in sight and open.
shot_browser_help_find() {
  browser_shot browser_help_find "[Glowne]" "$focus_window xdotool key alt+z; sleep 1
    xdotool key alt+p"
}

shot_browser_help_options() {
  browser_shot browser_help_options "[Glowne]" "$focus_window xdotool key alt+c; sleep 1
    xdotool key alt+p"
}

shot_browser_help_copy() {
  browser_shot browser_help_copy "[Glowne]" "$select_first_program
    xdotool key alt+k; sleep 1.5
    xdotool key alt+p"
}

# The README's pictures in docs/: the main window cropped to itself, the slide show scaled down.
# Only on request (scripts/screenshots.sh docs), since it rewrites files of the repository.
make_docs() {
  shot_browser_main >/dev/null
  shot_slajdy >/dev/null
  mkdir -p docs
  convert "$shots/browser_main.png" -trim +repage -strip docs/browser.png
  convert "$shots/slajdy.png" -resize 800x -strip docs/slajdy.png
  echo docs/browser.png docs/slajdy.png
}

names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  mapfile -t names < <(declare -F | awk '{print $3}' | sed -n 's/^shot_//p')
fi
for name in "${names[@]}"; do
  if [ "$name" = docs ]; then make_docs; else "shot_$name"; fi
done
