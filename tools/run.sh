#!/usr/bin/env bash
# Opens the archive manager on the sample archive, or with "editor" first the
# scenario editor on the sample scenario, in a window when a display is
# available. Both run inside build/bin/samples, so extracted and saved files
# land there. Without a display a short scripted tour runs headless and
# leaves its screens in build/tour/ (build/editor-tour/ for the editor).
# Other arguments go to the program (for example -l). BUILD_DIR names
# another build folder than build/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
program=braxel subject=sample.mix script="$root/tools/tour.script" tour="$build/tour"
if [ "${1:-}" = editor ]; then
  shift
  program=talvenor subject=valley script="$root/tools/editor_tour.script" tour="$build/editor-tour"
fi
cd "$build/bin/samples"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] || [ -n "${PC_INPUT:-}" ]; then
  [ -n "${PC_INPUT:-}" ] || export PC_VIDEO="${PC_VIDEO:-sdl}"
  exec "../$program" "$@" "$subject"
fi

echo "run.sh: no display found; touring $subject headless instead"
rm -rf "$tour" && mkdir -p "$tour"
PC_VIDEO=headless PC_INPUT="$script" PC_SNAPSHOTS="$tour" "../$program" "$@" "$subject"
if [ "$program" = braxel ]; then
  cat "$tour/01-archive.txt"
  echo "run.sh: the tour's screens (.png, .txt, .attr) are in $tour"
else
  echo "run.sh: the tour's screens ($(cd "$tour" && echo *.png)) are in $tour"
fi
