#!/usr/bin/env bash
# Checks the C++ lines this branch changed since it left main (the merge base, so the files other
# branches add are checked by their own runs) against .clang-format. Prints the offending files and
# the clang-format diff; exits 1 when there is one.
set -euo pipefail
cd "$(dirname "$0")/.."
base=""
for ref in main origin/main; do
  if base=$(git merge-base HEAD "$ref" 2>/dev/null); then break; fi
  base=""
done
if [ -z "$base" ]; then
  echo "check_format: no main branch to compare with; nothing checked" >&2
  exit 0
fi
# Renames are followed, so a moved file is checked only where its lines changed.
diff=$(git diff -U0 -M --no-color "$base" -- '*.cpp' '*.h' | clang-format-diff -p1 -iregex '.*\.(cpp|h)')
[ -z "$diff" ] && exit 0
echo "check_format: these files differ from .clang-format in lines changed since main:" >&2
grep '^+++ ' <<<"$diff" | sed -E 's/^\+\+\+ ([^\t]*).*/  \1/' >&2
echo "$diff" >&2
exit 1
