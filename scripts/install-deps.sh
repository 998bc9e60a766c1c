#!/usr/bin/env bash
# Installs everything Vorlotap needs to build, run and test from Debian's packages.
# Packages that are already present are skipped, so a second run costs nothing.
set -euo pipefail

packages=(
    build-essential cmake ninja-build ccache pkg-config git
    qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-image-formats-plugins qt6-qpa-plugins
    libgl-dev zlib1g-dev nlohmann-json3-dev libpsl-dev libglib2.0-dev libglib2.0-bin
    libx11-dev libxtst-dev libxi-dev libxcb1-dev
    libgtest-dev libgmock-dev libbenchmark-dev time
    xvfb xauth xdotool x11-utils openbox xdg-utils desktop-file-utils shared-mime-info dbus-daemon
    weston xwayland qt6-wayland at-spi2-core dbus-x11 python3-pyatspi
    fonts-dejavu-core adwaita-icon-theme
)

missing=()
for p in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
