#!/usr/bin/env bash
# Installs what is missing, builds every flavour and runs every test.
#   bash tools/test.sh          everything: build/, the sanitizer flavours, the soak and the fuzzing
#   bash tools/test.sh quick    build/ only: the format check and the unit, end-to-end and check tests
# Needs no display and no sound card: a virtual X server and OpenAL Soft's null output are used.
set -euo pipefail
cd "$(dirname "$0")/.."
mode="${1:-all}"
if [ $# -gt 1 ] || { [ "$mode" != all ] && [ "$mode" != quick ]; }; then
  echo "usage: bash tools/test.sh [quick]" >&2
  exit 2
fi
bash tools/install-deps.sh
bash tools/build.sh tests
if [ "$mode" = all ]; then
  bash tools/build.sh sanitize
  bash tools/build.sh thread
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export XDG_DATA_HOME="$scratch/data"
export QUILLFEN_HEADLESS=1
export ALSOFT_DRIVERS=null
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# SDL looks for a runtime folder; give it a private one instead of a line of noise.
export XDG_RUNTIME_DIR="$scratch/runtime"
mkdir -p "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
jobs=$(nproc)

status=0
echo "== format of the lines changed since main (.clang-format)"
bash tools/check_format.sh || status=1
echo "== unit, end-to-end and build checks (build/)"
xvfb-run -a -s "-screen 0 1024x768x24" \
  ctest --test-dir build --output-on-failure --timeout 300 -j "$jobs" || status=1
if [ "$mode" = quick ]; then
  exit $status
fi
echo "== unit tests under AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/)"
# Fewer llvmpipe threads per GL test: LeakSanitizer's exit-time scan of many threads can crash its
# tracer ("LeakSanitizer has encountered a fatal error") after a test that passed. A test that fails
# runs once more; a real leak or memory error fails both times.
LP_NUM_THREADS=2 xvfb-run -a -s "-screen 0 1024x768x24" \
  ctest --test-dir build-asan --output-on-failure --timeout 600 -j "$jobs" -L unit --repeat until-pass:2 || status=1
echo "== the tests that run threads under ThreadSanitizer (build-tsan/)"
TSAN_OPTIONS=halt_on_error=1 ctest --test-dir build-tsan --output-on-failure --timeout 300 -j "$jobs" -L thread || status=1
echo "== the game for 90 seconds under random input (tools/soak.sh)"
bash tools/soak.sh 90 || status=1
echo "== every reader fuzzed for 60 seconds (build-fuzz/, fuzz/README.md)"
bash tools/fuzz.sh 60 || status=1
exit $status
