#!/usr/bin/env bash
# Remakes the README's pictures in docs/ from the headless tours of
# tools/run.sh, after a build. DOCS_DIR writes them elsewhere; BUILD_DIR
# names another build folder than build/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
docs="${DOCS_DIR:-$root/docs}"
tour() { env -u DISPLAY -u WAYLAND_DISPLAY -u PC_INPUT BUILD_DIR="$build" bash "$root/tools/run.sh" "$@" >/dev/null; }
tour
tour editor
mkdir -p "$docs"
cp "$build/tour/01-archive.png" "$docs/braxel.png"
cp "$build/tour/02-picture.png" "$docs/braxel-picture.png"
cp "$build/editor-tour/01-map.png" "$docs/talvenor.png"
echo "screenshots.sh: braxel.png, braxel-picture.png and talvenor.png are in $docs"
