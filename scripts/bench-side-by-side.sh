#!/usr/bin/env bash
# Runs the frame figures of two builds of the game in turn, several rounds, so that the
# shared machine's noise falls on both alike, and prints each figure's median per build.
# Each bench runs from its own tree (it reads that tree's data/); the order within a round
# alternates too.
#
#   scripts/bench-side-by-side.sh TREE_A TREE_B [rounds] [bench options...]
#   e.g. scripts/bench-side-by-side.sh /work/base . 5
#
# Default options: --only frame_ms,frame_ms_4p,frame_floor_ms --frames 300. Raw lines go
# to $TMPDIR/bench-side-by-side.log (/tmp without TMPDIR).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
a=$(cd "$1" && pwd)
b=$(cd "$2" && pwd)
rounds=${3:-5}
shift $(($# < 3 ? $# : 3))
options=("$@")
[[ ${#options[@]} -eq 0 ]] && options=(--only frame_ms,frame_ms_4p,frame_floor_ms --frames 300)
log=${TMPDIR:-/tmp}/bench-side-by-side.log
: >"$log"

run() {  # tree label
  local out
  out=$(cd "$1" && ALSOFT_DRIVERS=null nice -n 10 "$here/scripts/with-xvfb.sh" build/rover-rumble-bench "${options[@]}" 2>/dev/null)
  echo "$out" | sed "s|^|$2 |" >>"$log"
  echo "  $2 load $(cut -d' ' -f1 /proc/loadavg): $(echo "$out" | grep -E '^frame(_floor)?_ms(_4p)?:' | tr '\n' ' ')"
}

for ((r = 1; r <= rounds; ++r)); do
  echo "round $r"
  if ((r % 2)); then
    run "$a" A; run "$b" B
  else
    run "$b" B; run "$a" A
  fi
done

echo "A = $a"
echo "B = $b"
python3 - "$log" <<'PY'
import statistics, sys
values = {}
for line in open(sys.argv[1]):
    parts = line.split()
    if len(parts) >= 3 and parts[1].endswith(":"):
        values.setdefault(parts[1][:-1], {}).setdefault(parts[0], []).append(float(parts[2]))
print(f"{'figure':24} {'A median':>9} {'B median':>9} {'B/A':>6}   runs")
for name, byTree in values.items():
    ma = statistics.median(byTree.get("A", [float("nan")]))
    mb = statistics.median(byTree.get("B", [float("nan")]))
    print(f"{name:24} {ma:9.2f} {mb:9.2f} {mb / ma if ma else float('nan'):6.2f}   {len(byTree.get('A', []))}/{len(byTree.get('B', []))}")
PY
