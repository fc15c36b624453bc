#!/usr/bin/env bash
# Installs the Debian 12 packages that building, testing and running Glowmoth need.
# Only what is missing is installed; the package lists are refreshed once, and only then.
set -euo pipefail

PACKAGES=(
  # build
  build-essential cmake ninja-build pkg-config git
  # engine libraries
  libtinyxml-dev libsdl2-dev libx11-dev libepoxy-dev libopenal-dev libsndfile1-dev
  libfreetype-dev libfontconfig-dev libstb-dev python3-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev pybind11-dev clang libclang-rt-14-dev
  xvfb xauth xdotool x11-apps x11-utils libgl1-mesa-dri sox python3
  # fonts: a monospace face for the debug text, the source of the sample hint font
  fonts-dejavu-core fontconfig fonts-urw-base35
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; fi
echo "install-deps: installing ${missing[*]}" >&2
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
