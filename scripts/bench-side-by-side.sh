#!/usr/bin/env bash
# Runs two builds' benches in turn, round after round, so that the machine's noise falls on
# both, and prints the median of every figure for each tree.
#   scripts/bench-side-by-side.sh OLD_TREE NEW_TREE [ROUNDS [bench options...]]
# e.g. scripts/bench-side-by-side.sh ../base . 5 --only startup_ms,match_setup_ms
# ROUNDS defaults to 5; without options the frame figures are run
# (--only frame_ms,frame_ms_4p,frame_floor_ms --frames 300).
# Each tree's bench runs from that tree (build/rover-rumble-bench, its own data/), each under
# its own private X screen (scripts/with-xvfb.sh). Raw lines go to stderr as they come.
set -euo pipefail
if [[ $# -lt 2 ]]; then
  sed -n '2,9p' "$0" >&2
  exit 2
fi
old=$(cd "$1" && pwd)
new=$(cd "$2" && pwd)
rounds=${3:-5}
shift $(($# < 3 ? $# : 3))
(($# > 0)) || set -- --only frame_ms,frame_ms_4p,frame_floor_ms --frames 300
here=$(cd "$(dirname "$0")" && pwd)
results=$(mktemp)
trap 'rm -f "$results"' EXIT

run() {  # tree label round options...
  local tree=$1 label=$2 round=$3
  shift 3
  (cd "$tree" && "$here/with-xvfb.sh" build/rover-rumble-bench "$@" 2>/dev/null) |
    while read -r name value unit; do
      echo "$label ${name%:} $value $unit" | tee -a "$results" | sed "s/^/round $round: /" >&2
    done
}

for ((round = 1; round <= rounds; ++round)); do
  if ((round % 2)); then
    run "$old" old "$round" "$@"
    run "$new" new "$round" "$@"
  else
    run "$new" new "$round" "$@"
    run "$old" old "$round" "$@"
  fi
done

echo "medians over $rounds rounds (old: $old, new: $new)"
printf "%-22s %12s %12s %8s\n" figure old new new/old
awk '
  { key = $2; unit[key] = $4; v[$1, key, ++n[$1, key]] = $3; keys[key] = 1 }
  function median(side, key,   m, i, j, t, a) {
    m = n[side, key]
    for (i = 1; i <= m; ++i) a[i] = v[side, key, i]
    for (i = 2; i <= m; ++i) for (j = i; j > 1 && a[j - 1] > a[j]; --j) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
    return m % 2 ? a[(m + 1) / 2] : (a[m / 2] + a[m / 2 + 1]) / 2
  }
  END {
    for (key in keys) {
      o = median("old", key); w = median("new", key)
      printf "%-22s %12.1f %12.1f %8s %s\n", key, o, w, o != 0 ? sprintf("%.2f", w / o) : "-", unit[key]
    }
  }' "$results" | sort
