#!/usr/bin/env bash
# Installs what the build, the tests and the window need, when it is missing.
# Quick when everything is already there: nothing is downloaded then.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config libcli11-dev nlohmann-json3-dev libsqlite3-dev libfftw3-dev
  qt6-base-dev libgl-dev qt6-tools-dev qt6-l10n-tools qt6-translations-l10n
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-liberation fonts-wqy-microhei
  xvfb xauth
  parallel
  help2man desktop-file-utils appstream dpkg-dev
  pybind11-dev python3-dev python3-numpy python3-pytest
  g++-mingw-w64-x86-64-posix wine64
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
