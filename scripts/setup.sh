#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running the program need, and the ones
# named as arguments (the tools of the other scripts).
set -euo pipefail

packages=(
    build-essential cmake pkg-config
    qt6-base-dev qt6-qpa-plugins libgl-dev
    xvfb xauth fonts-liberation fonts-urw-base35 poppler-utils
    libsqlcipher-dev sqlcipher libssl-dev libqpdf-dev
    postgresql libpq-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    qt6-webengine-dev libqt6webenginecore6-bin
    qt6-charts-dev
    desktop-file-utils appstream lintian x11-utils
)

packages+=("$@")

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
    sudo_cmd=""
    [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
    $sudo_cmd apt-get update -q
    DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
