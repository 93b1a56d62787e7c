#!/usr/bin/env bash
# Fuzzes the program's readers with libFuzzer: builds every target of fuzz/ in build-fuzz/ (clang,
# AddressSanitizer, UBSan) and runs each for SECONDS (default 600), one after another, on its
# corpus in fuzz/corpus/. Inputs that reach new code are kept in build-fuzz/corpus/; a finding
# (crash, failed check, leak, hang, memory blow-up, sanitizer report) is saved in
# build-fuzz/artifacts/ and makes the script exit non-zero once every target has run.
set -euo pipefail

seconds="${1:-600}"
case "$seconds" in
'' | *[!0-9]*)
    echo "usage: bash scripts/fuzz.sh [SECONDS]" >&2
    exit 2
    ;;
esac
cd "$(dirname "$0")/.."

# with clang and its fuzzer and sanitizer runtimes
bash scripts/setup.sh clang libclang-rt-14-dev

CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DORVALEN_FUZZ=ON -DORVALEN_BENCH=OFF
targets=(settings_file sql_statement table_filter csv_export date_money)
cmake --build build-fuzz -j"$(nproc)" --target "${targets[@]/#/fuzz_}"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"
mkdir -p build-fuzz/artifacts
failed=()
for target in "${targets[@]}"; do
    echo "== fuzz_$target for ${seconds}s"
    mkdir -p "build-fuzz/corpus/$target"
    if ! "build-fuzz/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 \
        -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="build-fuzz/artifacts/$target-" \
        "build-fuzz/corpus/$target" "fuzz/corpus/$target"; then
        failed+=("$target")
    fi
done

if [ ${#failed[@]} -gt 0 ]; then
    echo "Findings in: ${failed[*]} (inputs in build-fuzz/artifacts/)" >&2
    exit 1
fi
echo "No findings."
