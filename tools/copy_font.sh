#!/usr/bin/env bash
# Puts the sample hint font where the game loads it, Assets/Art/Fonts/MTCORSVA.TTF: URW's Z003
# Medium Italic, a freely licensed calligraphic face (AGPL-3 with the font exception) from the
# Debian package fonts-urw-base35. The copy is committed, so a fresh clone runs without this
# step; run it again to refresh the copy and its licence note after a package update.
set -euo pipefail
cd "$(dirname "$0")/.."
source=/usr/share/fonts/opentype/urw-base35/Z003-MediumItalic.otf
if [ ! -f "$source" ]; then
  echo "copy_font: $source is missing; install fonts-urw-base35 (tools/install-deps.sh does)" >&2
  exit 1
fi
mkdir -p Assets/Art/Fonts
cp "$source" Assets/Art/Fonts/MTCORSVA.TTF
{
  echo "MTCORSVA.TTF is a copy of $(basename "$source") from the Debian package fonts-urw-base35,"
  echo "kept under the file name the game loads its hint font from. Its licence:"
  echo
  sed -n '/^Files: \*$/,/^$/p' /usr/share/doc/fonts-urw-base35/copyright
} > Assets/Art/Fonts/MTCORSVA.LICENSE.txt
