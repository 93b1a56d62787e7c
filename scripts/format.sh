#!/usr/bin/env bash
# Formats the project's C++ sources with its .clang-format, one voice for every file.
#   scripts/format.sh          rewrites every file that differs
#   scripts/format.sh --check  changes nothing; fails, naming the places, on any difference
set -euo pipefail
cd "$(dirname "$0")/.."

command -v clang-format >/dev/null || bash scripts/setup.sh clang-format

mapfile -t files < <(git ls-files '*.cpp' '*.h')

if [ "${1:-}" = "--check" ]; then
    if ! clang-format --style=file --dry-run --Werror "${files[@]}"; then
        echo "Some files differ from .clang-format: run scripts/format.sh" >&2
        exit 1
    fi
    echo "Every file is formatted."
else
    clang-format --style=file -i "${files[@]}"
fi
