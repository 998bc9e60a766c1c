#!/usr/bin/env bash
# Installs Vorlotap's desktop entry for the current user, pointing at the given executable.
set -euo pipefail
exe=${1:?usage: install-desktop-entry.sh /absolute/path/to/vorlotap}
apps="${XDG_DATA_HOME:-$HOME/.local/share}/applications"
mkdir -p "$apps"
escaped=$(printf '%s' "$exe" | sed -e 's/\\/\\\\\\\\/g' -e 's/"/\\\\"/g' -e 's/`/\\\\`/g' -e 's/\$/\\\\$/g')
sed -e "s|@VORLOTAP_EXEC@|\"$escaped\"|" "$(dirname "$0")/../packaging/vorlotap.desktop.in" > "$apps/vorlotap.desktop.tmp"
mv "$apps/vorlotap.desktop.tmp" "$apps/vorlotap.desktop"
command -v update-desktop-database >/dev/null && update-desktop-database "$apps" 2>/dev/null || true
