#!/usr/bin/env bash
# Opens the archive manager on the sample archive, in a window when a
# display is available. Without one it takes a short scripted tour headless
# and leaves its screens in build/tour/. Extra arguments go to braxel (for
# example -l). BUILD_DIR names another build folder than build/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
cd "$build/bin/samples"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] || [ -n "${PC_INPUT:-}" ]; then
  [ -n "${PC_INPUT:-}" ] || export PC_VIDEO="${PC_VIDEO:-sdl}"
  exec ../braxel "$@" sample.mix
fi

echo "run.sh: no display found; touring the sample archive headless instead"
tour="$build/tour"
rm -rf "$tour" && mkdir -p "$tour"
PC_VIDEO=headless PC_INPUT="$root/tools/tour.script" PC_SNAPSHOTS="$tour" ../braxel "$@" sample.mix
cat "$tour/01-archive.txt"
echo "run.sh: the tour's screens (.png, .txt, .attr) are in $tour"
