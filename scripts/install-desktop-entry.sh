#!/usr/bin/env bash
# Installs Vorlotap's desktop entry for the current user, pointing at the given executable, the
# file type of ".webloc" link files, which the shared MIME database does not know, and Vorlotap's
# icons (the tray's symbolic ones, which the panel draws in its own colour).
# No root needed: both go to $XDG_DATA_HOME (default ~/.local/share).
set -euo pipefail
exe=${1:?usage: install-desktop-entry.sh /absolute/path/to/vorlotap}
[[ $exe == /* ]] || { echo "install-desktop-entry.sh: the path must be absolute" >&2; exit 2; }
shopt -u patsub_replacement 2>/dev/null || true

# The Exec argument by the Desktop Entry rules: "%" doubled; quoted only when the path holds a
# reserved character (simple launchers such as xdg-open's own do not read quotes), with \ " ` $
# escaped inside the quotes; then backslashes escaped once more for the key file.
exec_arg=${exe//%/%%}
reserved=$' \t\n"\'\\><~|&;$*?#()`'
if [[ $exe == *["$reserved"]* ]]; then
    exec_arg=${exec_arg//\\/\\\\}
    exec_arg=${exec_arg//\"/\\\"}
    exec_arg=${exec_arg//\`/\\\`}
    exec_arg=${exec_arg//\$/\\\$}
    exec_arg="\"$exec_arg\""
fi
exec_arg=${exec_arg//\\/\\\\}
exec_arg=${exec_arg//$'\n'/\\n}
exec_arg=${exec_arg//$'\t'/\\t}

data_home="${XDG_DATA_HOME:-$HOME/.local/share}"
apps="$data_home/applications"
mkdir -p "$apps"
template="$(dirname "$0")/../packaging/vorlotap.desktop.in"
tmp=$(mktemp "$apps/.vorlotap.desktop.XXXXXX")
while IFS= read -r line || [[ -n $line ]]; do
    printf '%s\n' "${line//@VORLOTAP_EXEC@/$exec_arg}"
done < "$template" > "$tmp"
chmod 644 "$tmp"
mv -f "$tmp" "$apps/vorlotap.desktop"
if command -v update-desktop-database >/dev/null; then
    update-desktop-database "$apps" 2>/dev/null || true
fi

mime_packages="$data_home/mime/packages"
mkdir -p "$mime_packages"
cp -f "$(dirname "$0")/../packaging/vorlotap-link-files.xml" "$mime_packages/vorlotap-link-files.xml"
if command -v update-mime-database >/dev/null; then
    update-mime-database "$data_home/mime" 2>/dev/null || true
fi

icons="$data_home/icons/hicolor"
mkdir -p "$icons/scalable/apps" "$icons/symbolic/apps"
packaged_icons="$(dirname "$0")/../packaging/icons"
cp -f "$packaged_icons/vorlotap.svg" "$icons/scalable/apps/vorlotap.svg"
cp -f "$packaged_icons/vorlotap-symbolic.svg" "$packaged_icons/vorlotap-paused-symbolic.svg" \
    "$icons/symbolic/apps/"
# Panels notice new icons by the theme folder's time.
touch "$icons"
if command -v gtk-update-icon-cache >/dev/null && [[ -f "$icons/icon-theme.cache" ]]; then
    gtk-update-icon-cache -f -t "$icons" 2>/dev/null || true
fi
