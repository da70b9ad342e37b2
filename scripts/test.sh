#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test headless: once in a
# normal build and once under AddressSanitizer and UndefinedBehaviorSanitizer.
# Then a 2-minute soak of the sanitizer game, and every file reader's fuzzer for 30 s.
# ROVER_SKIP_SANITIZE=1 leaves the sanitizer run (and the soak) out, ROVER_SKIP_SOAK=1 the
# soak, ROVER_SKIP_FUZZ=1 the fuzzing.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)

export ROVER_RUMBLE_NO_DIALOGS=1
export ALSOFT_DRIVERS=null
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$jobs"
scripts/with-xvfb.sh ctest --test-dir build --output-on-failure -j"$jobs"

if [[ "${ROVER_SKIP_SANITIZE:-0}" != 1 ]]; then
  cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DROVER_SANITIZE=ON -DROVER_BUILD_TOOLS=OFF
  cmake --build build-asan -j"$jobs"
  # LeakSanitizer's exit check now and then crashes in its own thread tracer in GL test
  # programs (after every test passed), so the CI run checks memory errors and undefined
  # behaviour only; run with ROVER_LEAK_CHECK=1 to include the leak check.
  if [[ "${ROVER_LEAK_CHECK:-0}" != 1 ]]; then
    export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1"
  fi
  scripts/with-xvfb.sh ctest --test-dir build-asan --output-on-failure -j"$jobs"
  [[ "${ROVER_SKIP_SOAK:-0}" == 1 ]] || scripts/soak.sh 120
fi

if [[ "${ROVER_SKIP_FUZZ:-0}" != 1 ]]; then
  ROVER_FUZZ_JOBS=${ROVER_FUZZ_JOBS:-$jobs} scripts/fuzz.sh "${ROVER_FUZZ_SECONDS:-30}"
fi
