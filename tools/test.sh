#!/usr/bin/env bash
# Builds and runs the whole test suite: the unit and session tests (g++),
# then every fuzz target for a short run (clang with ASan and UBSan).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

# The sources keep the project's clang-format style.
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror --style=file

# Tests and benchmarks on, also in a folder that once built the programs alone.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOOLSET_TESTS=ON -DTOOLSET_BENCH=ON
cmake --build build -j"$jobs"
(cd build && ctest --output-on-failure --no-tests=error -j"$jobs")

cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DTOOLSET_FUZZ=ON -DTOOLSET_TESTS=OFF -DTOOLSET_BENCH=OFF -DTOOLSET_SDL=OFF
cmake --build build-fuzz -j"$jobs"
(cd build-fuzz && ctest --output-on-failure --no-tests=error -j"$jobs")
