#!/usr/bin/env bash
# Installs what the build, the tests and the window need on a Debian machine.
# Run as root (or through sudo). Safe to run again.
set -euo pipefail
packages=(
  cmake g++ clang clang-format make ninja-build pkg-config git
  libsdl2-dev libpng-dev zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev liblz4-dev
  console-setup-linux
  python3 python3-pil file imagemagick
  xvfb xauth evilwm python3-xlib
)

install_missing() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update
    apt-get install -y --no-install-recommends "${missing[@]}"
  fi
}

install_missing "${packages[@]}"
# The fuzz targets link libFuzzer's runtime, packaged for each clang version:
# take the one that matches the clang installed.
clang_major=$(clang --version | sed -n 's/.*clang version \([0-9][0-9]*\)\..*/\1/p' | head -n 1)
if [ -z "$clang_major" ]; then
  echo "setup.sh: cannot tell the version of clang from: $(clang --version | head -n 1)" >&2
  exit 1
fi
install_missing "libclang-rt-${clang_major}-dev"
