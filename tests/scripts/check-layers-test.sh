#!/usr/bin/env bash
# Runs scripts/check-layers.sh on small trees of its own: one that keeps every layer rule must
# pass, and each tree that breaks one rule must fail, naming the file, the line and the header.
set -euo pipefail

checker="$(cd "$(dirname "$0")/../.." && pwd)/scripts/check-layers.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# A file with the given lines.
write() {
    local file=$1
    shift
    mkdir -p "$(dirname "$file")"
    printf '%s\n' "$@" >"$file"
}

# A tree whose includes follow the arrows: every layer over the ones below it, a cooperating pair
# of subsystems, Qt Core and Gui in the widget-free engines, Widgets in the window layer.
good="$work/good"
write "$good/platform/tables/Cursor.h" '#pragma once' '#include <QString>'
write "$good/platform/tables/Cursor.cpp" '#include "Cursor.h"' '#include <QtCore/QList>'
write "$good/platform/reports/Band.h" '#pragma once' '#include "Cursor.h"' '#include <QImage>'
write "$good/platform/system/Money.h" '#pragma once' '#include "Cursor.h"'
write "$good/platform/ui/Window.h" '#pragma once' '#include "Band.h"' '#include <QDialog>' '#include <QPrinter>'
write "$good/data/Definitions.h" '#pragma once' '#include "Cursor.h"' '#include "Money.h"'
write "$good/shell/MainWindow.h" '#pragma once' '#include "Window.h"' '#include "Definitions.h"'
write "$good/invoicing/Editor.h" '#pragma once' '#include "MainWindow.h"'
write "$good/receivables/Charging.cpp" '#include "Editor.h"' '#include "Money.h"'
write "$good/printouts/ListWindow.h" '#pragma once' '#include "Window.h"'
write "$good/registers/Register.cpp" '#include "ListWindow.h"'
write "$good/maintenance/Backup.cpp" '#include "MainWindow.h"' '#include "moc_Backup.cpp"'
write "$good/main.cpp" '#include "Register.h"' '#include "Backup.h"' '#include "Editor.h"'
write "$good/registers/Register.h" '#pragma once'
write "$good/maintenance/Backup.h" '#pragma once'
write "$good/receivables/Charging.h" '#pragma once'

if ! output=$(bash "$checker" "$good" 2>&1); then
    echo "FAIL: a tree that keeps the rules was refused:"
    echo "$output"
    failures=$((failures + 1))
fi

# Copies the good tree, adds one line to one file, and expects the checker to fail naming it.
expect_refused() {
    local case_name=$1 file=$2 line=$3 expected=$4
    local tree="$work/$case_name"
    cp -r "$good" "$tree"
    mkdir -p "$(dirname "$tree/$file")"
    printf '%s\n' "$line" >>"$tree/$file"
    local status=0
    output=$(bash "$checker" "$tree" 2>&1) || status=$?
    if [ "$status" -ne 1 ]; then
        echo "FAIL ($case_name): exit status $status, expected 1:"
        echo "$output"
        failures=$((failures + 1))
    elif ! grep -qF -- "$expected" <<<"$output"; then
        echo "FAIL ($case_name): the report does not name '$expected':"
        echo "$output"
        failures=$((failures + 1))
    fi
}

expect_refused engine_includes_window platform/tables/Cursor.cpp \
    '#include "Window.h"' 'platform/tables/Cursor.cpp:3: includes "Window.h"'
expect_refused platform_includes_data platform/ui/Window.h \
    '#include "Definitions.h"' 'platform/ui/Window.h:5: includes "Definitions.h"'
expect_refused data_includes_shell data/Definitions.h \
    '#include "MainWindow.h"' 'data/Definitions.h:4: includes "MainWindow.h"'
expect_refused subsystems_not_cooperating invoicing/Editor.h \
    '#include "ListWindow.h"' 'invoicing/Editor.h:3: includes "ListWindow.h"'
expect_refused cooperation_is_one_way invoicing/Editor.h \
    '#include "Charging.h"' 'invoicing/Editor.h:3: includes "Charging.h"'
expect_refused engine_includes_widget platform/reports/Band.h \
    '#include <QWidget>' 'platform/reports/Band.h:4: includes <QWidget>'
expect_refused engine_includes_printer platform/system/Money.h \
    '#  include <QPrinter>' 'platform/system/Money.h:3: includes <QPrinter>'
expect_refused engine_includes_module_path platform/tables/Cursor.h \
    '#include <QtWidgets/QLabel>' 'platform/tables/Cursor.h:3: includes <QtWidgets/QLabel>'
expect_refused engine_includes_by_path platform/tables/Cursor.cpp \
    '#include "../ui/Window.h"' 'platform/tables/Cursor.cpp:3: includes "../ui/Window.h"'
expect_refused folder_in_no_layer unlisted/Model.h \
    '#pragma once' 'unlisted/Model.h: the folder unlisted/ is in no layer'

if [ "$failures" -gt 0 ]; then
    echo "$failures case(s) of the layer checker failed"
    exit 1
fi
echo "the layer checker passes the good tree and refuses every broken one"
