#!/usr/bin/env bash
# The Debian package, built from a build folder whose programs are built: its desktop entry and
# AppStream metadata validate, lintian finds no error, every dependency is a Debian package name
# dpkg knows, and the program installed into a fresh root starts under Xvfb to its main window,
# making its program folder in the user's data location.
# Usage: package-test.sh BUILD_FOLDER
set -euo pipefail

build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'kill "${program_pid:-}" 2>/dev/null || true; rm -rf "$work"' EXIT

fail() {
    echo "package-test: $*" >&2
    exit 1
}

# The package, built by CPack from the install rules.
(cd "$build" && cpack -G DEB -B "$work/package" >"$work/cpack.log" 2>&1) \
    || { cat "$work/cpack.log" >&2; fail "cpack failed"; }
deb=$(find "$work/package" -maxdepth 1 -name 'orvalen_*.deb' | head -n 1)
[ -n "$deb" ] || fail "cpack made no package"

# Every dependency (the first of alternatives) is a package dpkg knows on this machine.
depends=$(dpkg-deb -f "$deb" Depends)
[ -n "$depends" ] || fail "the package has no dependencies"
IFS=',' read -ra entries <<<"$depends"
for entry in "${entries[@]}"; do
    name=$(echo "$entry" | sed -e 's/|.*//' -e 's/(.*//' -e 's/ //g')
    dpkg-query -W "$name" >/dev/null 2>&1 || fail "dependency '$name' is no installed Debian package"
done

# The tree the package holds.
root="$work/root"
dpkg-deb -x "$deb" "$root"
for path in usr/bin/orvalen usr/bin/orvalen-data usr/share/orvalen/help/Orvalen.hlp \
    usr/share/applications/org.orvalen.Orvalen.desktop \
    usr/share/metainfo/org.orvalen.Orvalen.metainfo.xml \
    usr/share/icons/hicolor/48x48/apps/org.orvalen.Orvalen.png \
    usr/share/icons/hicolor/scalable/apps/org.orvalen.Orvalen.svg \
    usr/share/doc/orvalen/copyright; do
    [ -e "$root/$path" ] || fail "the package lacks /$path"
done

desktop-file-validate "$root/usr/share/applications/org.orvalen.Orvalen.desktop" \
    || fail "desktop-file-validate"
appstreamcli validate --no-net "$root/usr/share/metainfo/org.orvalen.Orvalen.metainfo.xml" \
    || fail "appstreamcli validate"
lintian --fail-on error --suppress-tags-from-file /dev/null "$deb" >"$work/lintian.log" 2>&1 \
    || { cat "$work/lintian.log" >&2; fail "lintian reports errors"; }
cat "$work/lintian.log"

# The installed program starts to its main window ("Orvalen") on a virtual X server of its own.
export HOME="$work/home" XDG_DATA_HOME="$work/home/data" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
display=:$((100 + RANDOM % 800))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
trap 'kill "${program_pid:-}" "$xvfb_pid" 2>/dev/null || true; rm -rf "$work"' EXIT
export DISPLAY=$display
for _ in $(seq 50); do
    xwininfo -root >/dev/null 2>&1 && break
    sleep 0.2
done
(cd "$work" && exec "$root/usr/bin/orvalen" >"$work/program.log" 2>&1) &
program_pid=$!
shown=""
for _ in $(seq 240); do
    # the main window: the program's title and class, as large as the designed 800 x 570
    if xwininfo -root -tree 2>/dev/null \
        | awk '/"Orvalen": \("orvalen"/ { split($5, size, "x"); if (size[1] >= 640) found = 1 }
               END { exit !found }'; then
        shown=yes
        break
    fi
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.5
done
[ -n "$shown" ] || { cat "$work/program.log" >&2; fail "the installed program showed no main window"; }
[ -e "$XDG_DATA_HOME/Orvalen/Databases/Customers.DAT" ] \
    || fail "the program made no data folder in \$XDG_DATA_HOME/Orvalen"
[ ! -e "$work/Databases" ] || fail "the program wrote beside its start folder"
echo "package-test: $(basename "$deb") installs and starts"
