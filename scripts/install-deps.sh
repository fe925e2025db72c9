#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Zentrovaks needs.
# Idempotent: when everything is present it does nothing; otherwise one apt-get update, one install.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libgl1-mesa-dev
  libcurl4-openssl-dev libssl-dev
  libboost-json1.81-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  python3 openssl ca-certificates
  xvfb xauth xdg-utils
  openbox xdotool wmctrl x11-utils
  fonts-dejavu-core fonts-liberation2
  locales
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  echo "Installing: ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi

# The tests format dates under a Polish and a US locale; generate both when missing.
if command -v locale >/dev/null && ! locale -a 2>/dev/null | grep -qi '^pl_PL.utf8$'; then
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  for l in "pl_PL.UTF-8 UTF-8" "en_US.UTF-8 UTF-8"; do
    grep -q "^$l" /etc/locale.gen 2>/dev/null || echo "$l" | "${sudo_cmd[@]}" tee -a /etc/locale.gen >/dev/null
  done
  "${sudo_cmd[@]}" locale-gen
fi
