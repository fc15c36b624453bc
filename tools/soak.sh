#!/usr/bin/env bash
# Runs the real game on the sample Assets/ under its own Xvfb and OpenAL Soft's null output for a
# while (default 90 seconds), driven by random real input, and checks its memory and frame time.
#   tools/soak.sh            -> 90 seconds (what tools/test.sh runs)
#   tools/soak.sh 600 [seed] -> ten minutes; the seed picks the input sequence (default 1)
# Needs build/glowmoth (tools/build.sh). tools/soak.py says what fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
[ -x build/glowmoth ] || bash tools/build.sh
exec python3 tools/soak.py --seconds "${1:-90}" --seed "${2:-1}"
