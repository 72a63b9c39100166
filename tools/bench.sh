#!/usr/bin/env bash
# Measures the whole-process goals, each program side by side with its peer
# in one run, and prints the table with the ratios. Builds what it needs
# first in build/ (BUILD_DIR names another folder). Arguments go to
# bench_whole_goals: --runs N, --replace-runs N, --no-replace (the 512 MB
# archive replace writes about 3 GB per run in the temporary folder), --help.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
cmake -S "$root" -B "$build" -DTOOLSET_BENCH=ON >/dev/null
cmake --build "$build" -j"${JOBS:-8}" --target bench_whole_goals >/dev/null
exec "$build/bench/bench_whole_goals" "$@"
