#!/usr/bin/env bash
# Builds the program's Debian package: build-package/orvalen_<version>_<architecture>.deb, which
# `sudo apt install ./build-package/orvalen_*.deb` installs with its dependencies.
#   ORVALEN_PACKAGE_BUILD  the build folder (default: build-package in the project)
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
build="${ORVALEN_PACKAGE_BUILD:-$PWD/build-package}"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DORVALEN_BENCH=OFF -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON
cmake --build "$build" -j "$(nproc)" --target orvalen orvalen-data orvalen_changelog
(cd "$build" && cpack -G DEB)
ls "$build"/orvalen_*.deb
