#!/usr/bin/env bash
# Sets up the machine, builds everything and runs every test.
# ORVALEN_SANITIZE=1 builds with AddressSanitizer and UBSan in a folder of its own;
# ORVALEN_WERROR=1 (or CI=true) treats warnings as errors.
set -euo pipefail
cd "$(dirname "$0")/.."

# The e-invoice tests check what the program writes with the official EN 16931 rules (Java and
# Saxon, xmllint, qpdf, poppler) and read its PDFs back with a reader from npm.
checking_tools=(default-jre-headless libsaxonhe-java libxml2-utils qpdf poppler-utils python3)
command -v npm >/dev/null || checking_tools+=(npm)
bash scripts/setup.sh "${checking_tools[@]}"

build_dir=build
options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
if [ "${ORVALEN_SANITIZE:-0}" = "1" ]; then
    build_dir=build-sanitize
    # the benchmarks are not tests: the checked build leaves them out
    options+=(-DORVALEN_SANITIZE=ON -DORVALEN_BENCH=OFF)
fi
# said each time, so a setting cached by an earlier build never carries over
if [ "${ORVALEN_WERROR:-0}" = "1" ] || [ "${CI:-}" = "true" ]; then
    options+=(-DORVALEN_WERROR=ON)
else
    options+=(-DORVALEN_WERROR=OFF)
fi

cmake -S . -B "$build_dir" "${options[@]}"
cmake --build "$build_dir" -j "$(nproc)"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)"
