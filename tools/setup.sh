#!/usr/bin/env bash
# Installs what the build, the tests and the window need on a Debian machine.
# Run as root (or through sudo). Safe to run again.
set -euo pipefail
packages=(
  cmake g++ clang clang-format libclang-rt-14-dev make pkg-config git
  libsdl2-dev libpng-dev zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev liblz4-dev
  console-setup-linux
  python3 python3-pil file
  xvfb xauth
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update
  apt-get install -y --no-install-recommends "${missing[@]}"
fi
