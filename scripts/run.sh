#!/usr/bin/env bash
# Sets up the machine, builds the program, assembles a program folder and starts the program
# there. Without a display it starts under a virtual X server, so the command works anywhere.
#   ORVALEN_PROGRAM_FOLDER  where the program folder is assembled (default: run/ in the project)
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)" --target orvalen orvalen-data

program="${ORVALEN_PROGRAM_FOLDER:-$PWD/run}"
mkdir -p "$program/Help"
cp build/src/orvalen build/src/orvalen-data "$program/"
cp help/* "$program/Help/"
# The program makes Databases/ with every table (and the standard logotype) when it holds none.

cd "$program"
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    exec ./orvalen "$@"
else
    exec xvfb-run -a -s "-screen 0 1280x1024x24" ./orvalen "$@"
fi
