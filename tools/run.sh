#!/usr/bin/env bash
# Opens the archive manager on the sample archive, in a window when a
# display is available. Extra arguments go to braxel (for example -l).
set -euo pipefail
cd "$(dirname "$0")/../build/bin/samples"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  export PC_VIDEO="${PC_VIDEO:-sdl}"
elif [ -z "${PC_INPUT:-}" ]; then
  echo "run.sh: no display found; braxel needs a window, or a PC_INPUT script (see HARNESS.md)" >&2
  exit 1
fi
exec ../braxel "$@" sample.mix
