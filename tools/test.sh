#!/usr/bin/env bash
# Builds and runs the whole test suite: the unit and session tests (g++),
# then every fuzz target for a fixed number of inputs (clang with ASan and
# UBSan, built with Ninja). Warnings are errors in both builds.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc)}  # JOBS=N caps the parallel jobs

# The sources keep the project's clang-format style.
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror --style=file

# Tests and benchmarks on, also in a folder that once built the programs alone.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOOLSET_TESTS=ON -DTOOLSET_BENCH=ON \
  -DTOOLSET_WERROR=ON
cmake --build build -j"$jobs"
(cd build && ctest --output-on-failure --no-tests=error -j"$jobs")

# Test names stay short and free of parameter values.
long=$(cd build && ctest -N | awk '/Test +#/ && length > 120')
if [ -n "$long" ]; then
  echo "test names longer than 120 characters:" >&2
  echo "$long" >&2
  exit 1
fi

# A folder made by another generator cannot be reused: start it afresh.
if [ -f build-fuzz/CMakeCache.txt ] && ! grep -q '^CMAKE_GENERATOR:INTERNAL=Ninja$' build-fuzz/CMakeCache.txt; then
  rm -rf build-fuzz
fi
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOOLSET_WERROR=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DTOOLSET_FUZZ=ON -DTOOLSET_TESTS=OFF -DTOOLSET_BENCH=OFF -DTOOLSET_SDL=OFF
cmake --build build-fuzz -j"$jobs"
(cd build-fuzz && ctest --output-on-failure --no-tests=error -j"$jobs")
