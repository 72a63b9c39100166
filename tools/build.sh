#!/usr/bin/env bash
# Builds everything into build/ (programs in build/bin).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOOLSET_TESTS=ON -DTOOLSET_BENCH=ON >/dev/null
cmake --build build -j"$(nproc)"
