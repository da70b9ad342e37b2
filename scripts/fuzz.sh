#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer and UBSan on, in build-fuzz/) and runs
# each file reader's fuzzer for the given number of seconds (default 30), then prints the
# executions and the coverage (libFuzzer's covered edges "cov" and features "ft") per target.
#
#   scripts/fuzz.sh [seconds]
#
# ROVER_FUZZ_JOBS=2 runs two targets at a time; ROVER_FUZZ_TARGETS="tga bmp" picks targets.
# The rover target builds a rover from a description file and drives it in a match on flat
# ground, so what the physics library makes of the numbers is fuzzed too (slower). The replay
# target reads replay files and checks that what it takes writes and reads back the same.
# ROVER_FUZZ_COVERAGE=1 adds the line coverage of each reader's source files reached by the
# corpus (a second, coverage-instrumented build in build-fuzz-cov/).
# Each target starts from its seeds in fuzz/corpus/<target>/ plus what earlier runs found
# (build-fuzz/corpus/<target>/). A crash or sanitizer report leaves its input in
# build-fuzz/crashes/<target>/ and the log in build-fuzz/logs/<target>.log, and makes the
# script fail. Every run adds its summary lines to build-fuzz/campaign.log, so the
# executions of a campaign split over many runs can be added up.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
jobs=${ROVER_FUZZ_JOBS:-1}
targets=(${ROVER_FUZZ_TARGETS:-option tga bmp ms3d terrain rover replay})
build=build-fuzz

scripts/install-deps.sh
mkdir -p "$build"
CC=clang CXX=clang++ cmake -S . -B "$build" -DROVER_FUZZ=ON -DROVER_BUILD_TESTS=OFF -DROVER_BUILD_TOOLS=OFF \
  >"$build/configure.log" || { cat "$build/configure.log"; exit 1; }
cmake --build "$build" -j"$(nproc)" --target "${targets[@]/%/_fuzzer}"

# A quarantine of 16 MB, not 256: an input frees far less than that, so a use after free
# inside one input is still caught, while the large one made almost every allocation land
# on fresh pages (the option target ran four times slower).
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:allocator_may_return_null=1:quarantine_size_mb=16"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

# The largest input per target: room for every structure its reader knows (an 8 x 8-node
# map with its level, a model with a few dozen triangles, a whole rover file), without
# spending the runs on inputs as large as the biggest seed (the 165 KB crater map made the
# terrain target 10 times slower). Targets not named keep libFuzzer's choice.
declare -A max_len=([option]=4096 [tga]=4096 [ms3d]=4096 [terrain]=4096 [rover]=2048 [replay]=4096)

run_target() {
  local target=$1
  local dict=() limit=()
  [[ -f fuzz/$target.dict ]] && dict=(-dict="fuzz/$target.dict")
  [[ -n ${max_len[$target]:-} ]] && limit=(-max_len="${max_len[$target]}")
  mkdir -p "$build/corpus/$target" "$build/crashes/$target" "$build/logs"
  # -close_fd_mask=1: the readers' console lines would drown libFuzzer's own (on stderr).
  "$build/${target}_fuzzer" -max_total_time="$seconds" -print_final_stats=1 -close_fd_mask=1 \
    -rss_limit_mb=2048 -timeout=10 "${dict[@]}" "${limit[@]}" -artifact_prefix="$build/crashes/$target/" \
    "$build/corpus/$target" "fuzz/corpus/$target" >"$build/logs/$target.log" 2>&1
}

summary() {
  local target=$1 status=$2 log="$build/logs/$1.log"
  local execs cov ft rate
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n1)
  cov=$(grep -oE 'cov: [0-9]+' "$log" | tail -n1 | cut -d' ' -f2)
  ft=$(grep -oE 'ft: [0-9]+' "$log" | tail -n1 | cut -d' ' -f2)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n1)
  printf '%-8s %-6s executions: %-10s exec/s: %-6s cov: %-6s ft: %-6s corpus: %s\n' "$target" "$status" \
    "${execs:-?}" "${rate:-?}" "${cov:-?}" "${ft:-?}" "$(ls "$build/corpus/$target" | wc -l)"
}

echo "Fuzzing ${targets[*]} for ${seconds} s each, $jobs at a time (load: $(cut -d' ' -f1-3 /proc/loadavg))"
declare -A status
pids=()
names=()
for target in "${targets[@]}"; do
  run_target "$target" &
  pids+=($!)
  names+=("$target")
  if ((${#pids[@]} >= jobs)); then
    if wait "${pids[0]}"; then status[${names[0]}]=ok; else status[${names[0]}]=FAILED; fi
    pids=("${pids[@]:1}")
    names=("${names[@]:1}")
  fi
done
for i in "${!pids[@]}"; do
  if wait "${pids[$i]}"; then status[${names[$i]}]=ok; else status[${names[$i]}]=FAILED; fi
done

# The reader's own sources per target, for the line coverage.
declare -A sources=(
  [option]="src/config/OptionFile.cpp"
  [tga]="src/assets/TgaImage.cpp"
  [bmp]="src/assets/BmpDecoder.cpp"
  [ms3d]="src/assets/Ms3dModel.cpp"
  [terrain]="src/terrain/Terrain.cpp src/terrain/TerrainHeightMap.cpp src/terrain/TerrainCollision.cpp"
  [rover]="src/rover/Rover.cpp"
  [replay]="src/game/ReplayFile.cpp"
)

line_coverage() {
  local cov=build-fuzz-cov flags="-fprofile-instr-generate -fcoverage-mapping"
  mkdir -p "$cov"
  CC=clang CXX=clang++ cmake -S . -B "$cov" -DROVER_FUZZ=ON -DROVER_BUILD_TESTS=OFF -DROVER_BUILD_TOOLS=OFF \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" >"$cov/configure.log"
  cmake --build "$cov" -j"$(nproc)" --target "${targets[@]/%/_fuzzer}" >"$cov/build.log"
  for target in "${targets[@]}"; do
    rm -f "$cov/$target".prof*
    # An absolute profile path: the fuzzers work in a private folder.
    LLVM_PROFILE_FILE="$PWD/$cov/$target.profraw" "$cov/${target}_fuzzer" -runs=0 -close_fd_mask=1 \
      "$build/corpus/$target" "fuzz/corpus/$target" >"$cov/$target.log" 2>&1 || true
    llvm-profdata-14 merge -o "$cov/$target.profdata" "$cov/$target.profraw"
    echo "Line coverage of the $target reader by its corpus:"
    # shellcheck disable=SC2086
    llvm-cov-14 report "$cov/${target}_fuzzer" -instr-profile="$cov/$target.profdata" ${sources[$target]} |
      awk 'NR > 1 && !/^-/ { n = split($1, p, "/"); $1 = p[n]; printf "    %-36s lines %d/%d (%s), branches %s\n", $1, $8 - $9, $8, $10, $13 }'
  done
}

failed=0
for target in "${targets[@]}"; do
  line=$(summary "$target" "${status[$target]}")
  echo "$line"
  echo "$(date -u +%FT%TZ) ${seconds}s $line" >>"$build/campaign.log"
  if [[ ${status[$target]} != ok ]]; then
    failed=1
    grep -E 'ERROR|runtime error|SUMMARY|Test unit written' "$build/logs/$target.log" | sed 's/^/    /' || true
  fi
done
if [[ "${ROVER_FUZZ_COVERAGE:-0}" == 1 ]]; then
  line_coverage
fi
exit $failed
