#!/usr/bin/env bash
# Soak test: the game built with AddressSanitizer and UndefinedBehaviorSanitizer plays
# two-player matches with random keys on a private Xvfb for a while (default 120 s; the
# match under way then is played to its end), silent (OpenAL's null device), and must end
# with no crash, no sanitizer report, no GL error, flat resident memory and every match
# ended by itself with a winner or a draw. Usage: scripts/soak.sh [seconds] [seed]
# The game's console is kept in build-asan/soak-console.txt, the memory samples next to it
# (soak-console.txt.rss).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-120}
seed=${2:-1}
jobs=$(nproc)

if [[ ! -f build-asan/CMakeCache.txt ]]; then
  cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DROVER_SANITIZE=ON -DROVER_BUILD_TOOLS=OFF >/dev/null
fi
cmake --build build-asan --target rover-rumble -j"$jobs"
# Configured every time: a build folder made before the driver existed has no target for it.
cmake -S . -B build >/dev/null
cmake --build build --target rover-rumble-soak -j"$jobs"

export ROVER_RUMBLE_NO_DIALOGS=1
export ALSOFT_DRIVERS=null
# A small quarantine: freed blocks still count as resident memory until they leave it, so
# the quarantine filling up reads as growth (256 MB by default; 16 MB was still 8 % of the
# game's 200 MB when first uses of items and sounds freed their load buffers late in a run).
export ASAN_OPTIONS="detect_leaks=${ROVER_LEAK_CHECK:-0}:abort_on_error=1:quarantine_size_mb=4"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# The leak check at exit (ROVER_LEAK_CHECK=1) needs Mesa's software driver still loaded:
# it is unloaded before LeakSanitizer looks, and allocations of an unloaded library have no
# name a suppression could match. Preloading it (after the sanitizer runtime, which must
# come first) keeps it; the driver hands this to the game alone.
if [[ "${ROVER_LEAK_CHECK:-0}" == 1 ]]; then
  asan_runtime=$(ldd build-asan/rover-rumble | awk '/libasan/ {print $3}')
  for driver in /usr/lib/x86_64-linux-gnu/dri/swrast_dri.so /usr/lib/*/dri/swrast_dri.so; do
    if [[ -f "$driver" && -n "$asan_runtime" ]]; then
      export ROVER_SOAK_PRELOAD="$asan_runtime $driver"
      break
    fi
  done
fi
# The game plays in a 640 x 480 window: the software renderer under the sanitizers draws
# it about twice as fast as the shipped 1024 x 768, so the matches keep more of their pace
# (the game runs at most five physics steps a frame) and end sooner. Everything else is
# the shipped data, linked.
root=$PWD
play=$root/build-asan/soak-play
rm -rf "$play"
mkdir -p "$play/data"
ln -s "$root"/data/* "$play/data/"
rm "$play/data/display.opt"
sed -e 's/^windowsize x:.*/windowsize x:[i:640]/' -e 's/^windowsize y:.*/windowsize y:[i:480]/' \
  data/display.opt >"$play/data/display.opt"
# The replays of its matches stay in the play folder, out of the user's home.
export XDG_DATA_HOME=$play/share
cd "$play"
# Always a display of its own: the random keys must not reach anybody's windows.
env -u DISPLAY "$root/scripts/with-xvfb.sh" "$root/build/rover-rumble-soak" "$root/build-asan/rover-rumble" \
  "$seconds" "$seed" "$root/build-asan/soak-console.txt"
