#!/usr/bin/env bash
# The README's screenshots, taken from the real game: it runs on a private Xvfb, silent,
# driven with xdotool through the title, the map choice and the rover choice into a
# two-player match; a second run starts a four-player match directly (--match, four rover
# files; the menu sets up two players). ImageMagick captures the window and writes
# docs/<name>.png at half size with a reduced palette, without time stamps, so a run on an
# unchanged game changes little. Run it again whenever the look of the game changes, and
# look at the pictures before committing them.
#
#   scripts/screenshots.sh [game]      default: build/rover-rumble, built first
set -euo pipefail
cd "$(dirname "$0")/.."

if [[ -z "${ROVER_SHOTS_DISPLAY:-}" ]]; then
  game=${1:-build/rover-rumble}
  if [[ $# -eq 0 ]]; then
    scripts/install-deps.sh
    cmake -S . -B build >/dev/null
    cmake --build build --target rover-rumble -j"$(nproc)"
  fi
  # Always a display of its own: the keys must reach nobody else's windows.
  exec env -u DISPLAY ROVER_SHOTS_DISPLAY=1 scripts/with-xvfb.sh "$0" "$game"
fi

game=$1
out=docs
work=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir -p "$out"
export ROVER_RUMBLE_NO_DIALOGS=1 ALSOFT_DRIVERS=null ROVER_RUMBLE_TIMING=1
# The matches it plays write replays; they belong to the scratch folder, not to the user's.
export XDG_DATA_HOME=$work/share
pid=
window=

# Starts the game (arguments go to it) and waits for its window and its first frame.
start() {
  "$game" "$@" >"$work/console.txt" 2>&1 &
  pid=$!
  for _ in $(seq 1 300); do
    grep -q "timing: .* frame" "$work/console.txt" && break
    kill -0 "$pid" 2>/dev/null || { cat "$work/console.txt"; echo "the game ended early" >&2; exit 1; }
    sleep 0.1
  done
  window=$(xdotool search --name 'rover-rumble$' | head -n1)
  [[ -n "$window" ]] || { echo "no game window" >&2; exit 1; }
  xdotool windowfocus --sync "$window"
}

quit() {
  xdotool key Escape
  wait "$pid" || { echo "the game did not end with status 0" >&2; exit 1; }
}

tap() {
  xdotool keydown "$1"
  sleep 0.15
  xdotool keyup "$1"
  sleep 0.5
}

capture() { import -window "$window" "$work/$1.png"; }

# A shipped menu picture as it fills the 1024 x 768 window (TGA rows are stored bottom first).
reference() { convert "data/$1.tga" -flip -resize '1024x768!' "$work/ref-$1.png"; }

# Root-mean-square difference of a region of a capture and a reference, 0 to 1.
difference() {
  compare -metric RMSE "$work/$1.png[$3]" "$work/$2.png[$3]" null: 2>&1 | sed -n 's/.*(\(.*\))/\1/p'
}

# Captures as $1 until region $4 looks like reference $2 (difference below 0.06), pressing
# key $3 (or none: "") before each try; a busy machine may take a while to draw the screen.
until_shows() {
  for _ in $(seq 1 60); do
    [[ -n "$3" ]] && tap "$3"
    capture "$1"
    if awk -v d="$(difference "$1" "ref-$2" "$4")" 'BEGIN { exit !(d != "" && d < 0.06) }'; then
      return 0
    fi
    sleep 0.5
  done
  echo "the screen of $2 did not show" >&2
  exit 1
}

# Keeps a capture as docs/$2.png: half size, 256 colours, no time stamps.
keep() {
  convert "$work/$1.png" -resize 50% -dither None -colors 256 -strip \
    -define png:exclude-chunks=date,time "PNG8:$out/$2.png"
  echo "$out/$2.png: $(stat -c %s "$out/$2.png") bytes"
}

hold() {
  for key in "$@"; do xdotool keydown "$key"; done
}

release() {
  for key in "$@"; do xdotool keyup "$key"; done
}

reference title
reference menuterrain
reference menurover

# Through the menu into a two-player match on the crater.
start
until_shows title title "" 1024x768+0+0
keep title title
until_shows map menuterrain x 1024x200+0+0
tap Right
sleep 2
capture map
keep map map-choice
tap Next
until_shows rovers menurover "" 1024x95+0+0
tap Right
tap d
tap d
sleep 1.5
capture rovers
keep rovers rover-choice
tap Next
tap space
sleep 2
hold Up w
sleep 2.5
capture match2
release Up w
keep match2 match-two-players
quit

# Four players on the dunes, started directly.
start --match data/level_dunes.opt data/rover_buggy.opt data/rover_scout.opt data/rover_crawler.opt \
  data/rover_buggy.opt
sleep 1
hold Up w i 8
sleep 2.5
capture match4
release Up w i 8
keep match4 match-four-players
quit
