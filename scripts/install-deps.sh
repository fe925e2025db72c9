#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Zentrovaks needs.
# Idempotent: when everything is present it does nothing; otherwise one apt-get update, one install.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libgl1-mesa-dev
  libcurl4-openssl-dev libssl-dev zlib1g-dev
  libboost-json1.81-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  python3 openssl ca-certificates
  clang-format git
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

# The tests format dates under a Polish and a US locale, and run the host example under a Russian
# and a Japanese one (ANSI code pages 1251 and 932); generate those that are missing.
locales=(pl_PL en_US ru_RU ja_JP)
missing_locales=()
if command -v locale >/dev/null; then
  for l in "${locales[@]}"; do
    locale -a 2>/dev/null | grep -qi "^$l.utf8$" || missing_locales+=("$l")
  done
fi
if [ ${#missing_locales[@]} -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  for l in "${missing_locales[@]}"; do
    grep -q "^$l.UTF-8 UTF-8" /etc/locale.gen 2>/dev/null || echo "$l.UTF-8 UTF-8" | "${sudo_cmd[@]}" tee -a /etc/locale.gen >/dev/null
  done
  "${sudo_cmd[@]}" locale-gen
fi
