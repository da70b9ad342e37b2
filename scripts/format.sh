#!/bin/sh
# Formats the project's C++ files with clang-format and the style in .clang-format.
#   scripts/format.sh          rewrite every tracked .cpp/.h under src, tests, tools, bench, fuzz
#   scripts/format.sh --check  rewrite nothing; list the files that would change (exit 1 if any)
set -eu
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || { echo "format.sh: clang-format is not installed" >&2; exit 2; }
files=$(git ls-files -- 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'tools/*.cpp' 'tools/*.h' \
        'bench/*.cpp' 'bench/*.h' 'fuzz/*.cpp' 'fuzz/*.h')
if [ "${1:-}" = "--check" ]; then
    changed=0
    for f in $files; do
        if ! clang-format --style=file "$f" | cmp -s - "$f"; then
            echo "$f"
            changed=1
        fi
    done
    exit $changed
fi
# shellcheck disable=SC2086
clang-format --style=file -i $files
