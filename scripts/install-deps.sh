#!/usr/bin/env bash
# Installs the Debian packages that building, playing and testing Rover Rumble need.
# Idempotent: asks apt only for what is missing, and refreshes the package lists only then.
set -euo pipefail

packages=(
  # build
  build-essential cmake pkg-config
  # game libraries
  libode-dev freeglut3-dev libglew-dev libglu1-mesa-dev
  libopenal-dev libsndfile1-dev libstb-dev libsdl2-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev llvm-14
  xvfb xauth libgl1-mesa-dri xdotool imagemagick x11-utils
  # content generator
  fonts-dejavu-core
  # installing and packaging: CPack's Debian package (dpkg-shlibdeps, file), the menu entry check
  dpkg-dev file desktop-file-utils
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then
  sudo_cmd=(sudo)
fi

echo "Installing: ${missing[*]}"
"${sudo_cmd[@]}" apt-get update -q
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
