#!/usr/bin/env bash
# Where a running two-player match's resident memory lies, as the bench's match_rss_mb
# sees it: starts build/rover-rumble --match on the first map with the first two rovers (as
# the bench does), samples VmRSS every 0.1 s, and after SECONDS prints the peak (VmHWM, the
# bench's figure), when the resident size first came within 1 MB of it, and the resident
# memory of every mapping summed by file ([heap], [anon], each library), largest first.
#   scripts/match-memory.sh [TREE [SECONDS [TOP]]]
# TREE defaults to this script's tree, SECONDS to 12, TOP (rows printed) to 20. Needs an X
# display; under scripts/with-xvfb.sh it gets a private one.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
tree=$(cd "${1:-$here/..}" && pwd)
seconds=${2:-12}
top=${3:-20}
cd "$tree"
# The first entries of data/maps.opt and data/rovers.opt, as the bench takes them.
entries() { sed -n "s/^$2:\[s:\(.*\)\]\$/\1/p" "$1"; }
map=$(entries data/maps.opt map | head -n 1)
mapfile -t rovers < <(entries data/rovers.opt rover | head -n 2)
export ROVER_RUMBLE_NO_DIALOGS=1
export ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-null}
build/rover-rumble --match "$map" "${rovers[@]}" >/dev/null 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
samples=$(mktemp)
start=$(date +%s%N)
while (($(date +%s%N) - start < seconds * 1000000000)); do
  rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status" 2>/dev/null) || break
  echo "$((($(date +%s%N) - start) / 1000000)) $rss" >>"$samples"
  sleep 0.1
done
if ! kill -0 "$pid" 2>/dev/null; then
  echo "the match ended before $seconds s" >&2
  exit 1
fi
python3 - "$pid" "$samples" "$top" <<'PY'
import collections, sys
pid, samples, top = sys.argv[1], sys.argv[2], int(sys.argv[3])
status = dict(l.split(':', 1) for l in open(f'/proc/{pid}/status'))
peak = int(status['VmHWM'].split()[0])
reached = next((ms for ms, kb in (map(int, l.split()) for l in open(samples)) if kb >= peak - 1024), None)
print(f'VmHWM {peak / 1024:.1f} MB (within 1 MB of it from {reached} ms after the start)')
by_file, name = collections.Counter(), None
for line in open(f'/proc/{pid}/smaps'):
    fields = line.split()
    if not fields[0].endswith(':'):
        name = fields[5].split('/')[-1] if len(fields) > 5 else '[anon]'
    elif fields[0] == 'Rss:':
        by_file[name] += int(fields[1])
print(f'resident now {sum(by_file.values()) / 1024:.1f} MB')
for name, kb in by_file.most_common(top):
    print(f'{kb / 1024:8.1f} MB  {name}')
PY
rm -f "$samples"
