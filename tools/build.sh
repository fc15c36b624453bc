#!/usr/bin/env bash
# Configures and builds one flavour of the project.
#   tools/build.sh            -> build/       (RelWithDebInfo: the game, unit tests, e2e, benchmarks)
#   tools/build.sh sanitize   -> build-asan/  (Debug + ASan/UBSan: unit tests only)
#   tools/build.sh thread     -> build-tsan/  (ThreadSanitizer: the tests that run threads only)
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" = "sanitize" ]; then
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DGLOWMOTH_SANITIZE=ON >/dev/null
  cmake --build build-asan --target unit_tests
elif [ "${1:-}" = "thread" ]; then
  cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLOWMOTH_SANITIZE_THREAD=ON \
    -DGLOWMOTH_BENCH=OFF >/dev/null
  cmake --build build-tsan --target thread_tests
else
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build
fi
