#!/usr/bin/env bash
# Checks the arrows between the layers of src/ (docs/ARCHITECTURE.md, "Layers"):
#  - every #include "..." of a file names a header of its own layer or of a layer it may know;
#  - the table engine, the report engine and the system services include no header of Qt's
#    widget or print support modules, so they stay usable without a window.
# Usage: scripts/check-layers.sh [SOURCE_FOLDER]   (default: the project's src/)
# Prints every offence as FILE:LINE and exits 1 when there is any.
# Qt's header folder comes from QT_HEADERS, else from qtpaths6 or qmake6.
set -euo pipefail

root=${1:-"$(dirname "$0")/../src"}
if [ ! -d "$root" ]; then
    echo "check-layers: no folder $root" >&2
    exit 2
fi
root=$(cd "$root" && pwd)

# The layer of a folder of src/. A folder that is in no layer is an offence of its own: a new
# folder is placed deliberately, here and in docs/ARCHITECTURE.md.
# Sets `layer` (empty for none); no subshell, so the loop over every include stays fast.
layer_of() {
    case "$1" in
        .) layer=program ;;
        platform/tables) layer=tables ;;
        platform/reports) layer=reports ;;
        platform/system) layer=system ;;
        platform/ui) layer=ui ;;
        data | shell | invoicing | einvoice | printouts | receivables | registers | maintenance) layer=$1 ;;
        *) layer="" ;;
    esac
}

# The folder of a path relative to the root: "." for the root's own files.
folder_of() {
    if [[ $1 == */* ]]; then folder=${1%/*}; else folder=.; fi
}

# The layers each layer may include besides its own: the link lines of src/CMakeLists.txt.
platform="tables reports system ui"
declare -A may_include=(
    [tables]=""
    [reports]="tables"
    [system]="tables"
    [ui]="tables reports system"
    [data]="tables system"
    [shell]="$platform data"
    # The invoice editor writes the electronic invoice of what it prints; the electronic invoice
    # is built from the invoice store's documents.
    [invoicing]="$platform data shell einvoice"
    [einvoice]="$platform data shell invoicing"
    [printouts]="$platform data shell"
    [maintenance]="$platform data shell"
    # Subsystems know each other only where their windows cooperate: finance charging opens
    # the invoice editor; the registers print through the list printouts.
    [receivables]="$platform data shell invoicing"
    [registers]="$platform data shell printouts"
    [program]="$platform data shell invoicing einvoice printouts receivables registers maintenance"
)
# The layers that must build without Qt Widgets and PrintSupport.
widget_free="tables reports system"

offences=0
offence() {
    echo "$1"
    offences=$((offences + 1))
}

# Every header of the tree by its file name, with its folder. Includes name headers by file name
# alone (each library's folder is on the include path), so a name must be unique to tell its layer.
declare -A header_folder=()
while IFS= read -r path; do
    rel=${path#"$root"/}
    name=${rel##*/}
    folder_of "$rel"
    if [ -n "${header_folder[$name]:-}" ] && [ "${header_folder[$name]}" != "$folder" ]; then
        offence "$rel: header name $name is also in ${header_folder[$name]}/; includes cannot tell which is meant"
    fi
    header_folder[$name]=$folder
done < <(find "$root" -type f \( -name '*.h' -o -name '*.hpp' \) | sort)

# Folders of the tree that no layer holds.
while IFS= read -r path; do
    folder_of "${path#"$root"/}"
    layer_of "$folder"
    if [ -z "$layer" ]; then
        offence "${path#"$root"/}: the folder $folder/ is in no layer of scripts/check-layers.sh"
    fi
done < <(find "$root" -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' \) | sort)

# Qt's widget and print support headers, by name: the headers of every Qt*Widgets module and of
# QtPrintSupport.
qt_headers=${QT_HEADERS:-}
[ -n "$qt_headers" ] || qt_headers=$(qtpaths6 --query QT_INSTALL_HEADERS 2>/dev/null || true)
[ -n "$qt_headers" ] || qt_headers=$(qmake6 -query QT_INSTALL_HEADERS 2>/dev/null || true)
if [ -z "$qt_headers" ] || [ ! -d "$qt_headers/QtWidgets" ]; then
    echo "check-layers: Qt's headers (with QtWidgets) not found; set QT_HEADERS to their folder" >&2
    exit 2
fi
declare -A widget_header=()
for module in "$qt_headers"/Qt*Widgets "$qt_headers"/QtPrintSupport; do
    [ -d "$module" ] || continue
    for header in "$module"/*; do
        widget_header[${header##*/}]=${module##*/}
    done
done

is_in() { # word list
    local word
    for word in $2; do
        [ "$word" = "$1" ] && return 0
    done
    return 1
}

while IFS= read -r hit; do
    # FILE:LINE:TEXT, the file relative to the root
    file=${hit%%:*}
    rest=${hit#*:}
    line=${rest%%:*}
    text=${rest#*:}
    rel=${file#"$root"/}
    folder_of "$rel"
    layer_of "$folder"
    [ -n "$layer" ] || continue # reported above
    own_layer=$layer

    if [[ $text =~ \#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]]; then
        included=${BASH_REMATCH[1]}
        name=${included##*/}
        # As the compiler looks: beside the including file first, then on the include path.
        if [[ $included != */* && -f "$root/$folder/$included" ]]; then
            target=$folder
        elif [[ $included == */* ]] && [ -f "$root/$folder/$included" -o -f "$root/$included" ]; then
            [ -f "$root/$folder/$included" ] && resolved="$root/$folder/$included" || resolved="$root/$included"
            target=$(cd "${resolved%/*}" && pwd)
            target=${target#"$root"}
            target=${target#/}
            target=${target:-.}
        elif [ -n "${header_folder[$name]:-}" ]; then
            target=${header_folder[$name]}
        else
            continue # not a header of the tree (a generated file)
        fi
        layer_of "$target"
        target_layer=$layer
        layer=$own_layer
        if [ "$target_layer" != "$layer" ] && ! is_in "$target_layer" "${may_include[$layer]}"; then
            offence "$rel:$line: includes \"$included\" of $target/ (${target_layer:-no layer}); $layer may include only: ${may_include[$layer]:-its own headers}"
        fi
    elif [[ $text =~ \#[[:space:]]*include[[:space:]]*\<([^\>]+)\> ]] && is_in "$layer" "$widget_free"; then
        included=${BASH_REMATCH[1]}
        module=${included%%/*}
        if [[ $included == */* && ($module == Qt*Widgets || $module == QtPrintSupport) ]] \
            || [[ $included != */* && ($included == Qt*Widgets || $included == QtPrintSupport) ]]; then
            offence "$rel:$line: includes <$included> of $module; $layer is built without Qt Widgets and PrintSupport"
        elif [[ $included != */* && -n "${widget_header[$included]:-}" ]]; then
            offence "$rel:$line: includes <$included> of ${widget_header[$included]}; $layer is built without Qt Widgets and PrintSupport"
        fi
    fi
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]' "$root" \
             --include='*.h' --include='*.hpp' --include='*.cpp' | sort -t: -k1,1 -k2,2n)

if [ "$offences" -gt 0 ]; then
    echo "check-layers: $offences offence(s) against the layer rules (docs/ARCHITECTURE.md)" >&2
    exit 1
fi
echo "check-layers: every include of $root keeps the layer rules"
