#!/usr/bin/env bash
# Runs a command with an X display: the current one if there is one, else a private Xvfb
# (24-bit, large enough for a 1024 x 768 window) that ends with the command.
set -euo pipefail
if [[ -n "${DISPLAY:-}" ]]; then
  exec "$@"
fi
fdfile=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$fdfile" >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill $xvfb_pid 2>/dev/null || true; rm -f "$fdfile"' EXIT
for _ in $(seq 1 100); do
  [[ -s "$fdfile" ]] && break
  sleep 0.05
done
if [[ ! -s "$fdfile" ]]; then
  echo "Xvfb did not start" >&2
  exit 1
fi
export DISPLAY=":$(head -n1 "$fdfile")"
"$@"
