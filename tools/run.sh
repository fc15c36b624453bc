#!/usr/bin/env bash
# Installs what is missing, builds the game and runs it from the repository root,
# where it finds Assets/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
bash tools/build.sh
exec ./build/glowmoth
