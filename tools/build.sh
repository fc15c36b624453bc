#!/usr/bin/env bash
# Configures and builds one flavour of the project.
#   tools/build.sh            -> build/       (RelWithDebInfo: the game; tests stay as last configured, off at first)
#   tools/build.sh tests      -> build/       (the game, unit tests, e2e, checks, benchmarks; warnings are errors)
#   tools/build.sh sanitize   -> build-asan/  (Debug + ASan/UBSan: unit tests only; warnings are errors)
#   tools/build.sh thread     -> build-tsan/  (ThreadSanitizer: the tests that run threads only)
set -euo pipefail
cd "$(dirname "$0")/.."
case "${1:-}" in
  sanitize)
    cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DGLOWMOTH_SANITIZE=ON -DGLOWMOTH_TESTS=ON \
      -DGLOWMOTH_WERROR=ON >/dev/null
    cmake --build build-asan --target unit_tests
    ;;
  tests)
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLOWMOTH_TESTS=ON -DGLOWMOTH_WERROR=ON >/dev/null
    cmake --build build
    ;;
  thread)
    cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLOWMOTH_SANITIZE_THREAD=ON \
      -DGLOWMOTH_TESTS=ON -DGLOWMOTH_BENCH=OFF -DGLOWMOTH_WERROR=ON >/dev/null
    cmake --build build-tsan --target thread_tests
    ;;
  *)
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build build --target glowmoth
    ;;
esac
