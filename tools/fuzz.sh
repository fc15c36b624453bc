#!/usr/bin/env bash
# Builds the libFuzzer entries of fuzz/ with clang (ASan + UBSan) in build-fuzz/ and runs each one
# for a bounded time, several at once. fuzz/README.md says how to add an entry.
#   tools/fuzz.sh                  -> every entry, 60 seconds each
#   tools/fuzz.sh 300 XMLReader    -> only fuzz/XMLReaderFuzzer.cpp, 300 seconds
#   tools/fuzz.sh 0                -> build, then only replay the seeds and regressions
# An entry starts from fuzz/seeds/<Name>/ and fuzz/regressions/<Name>/ (inputs that once failed)
# and grows its corpus in build-fuzz/corpus-<Name>/. Any crash, leak, sanitizer report, timeout or
# out-of-memory fails the run; the input is kept in build-fuzz/findings-<Name>/ and its path printed.
# FUZZ_JOBS sets how many entries run at once (default: half the cores).
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-60}"
shift || true
out=build-fuzz

names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for entry in fuzz/*Fuzzer.cpp; do
    stem=$(basename "$entry" .cpp)
    names+=("${stem%Fuzzer}")
  done
fi
for name in "${names[@]}"; do
  [ -f "fuzz/${name}Fuzzer.cpp" ] || { echo "fuzz: no entry fuzz/${name}Fuzzer.cpp" >&2; exit 2; }
  [ -d "fuzz/seeds/$name" ] || { echo "fuzz: no seed folder fuzz/seeds/$name" >&2; exit 2; }
done

CC="${CC:-clang}" CXX="${CXX:-clang++}" \
  cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DGLOWMOTH_FUZZ=ON -DGLOWMOTH_BENCH=OFF >/dev/null
# Quiet when it builds; the compiler's lines when it does not (set -e would end the run unexplained).
if ! cmake --build "$out" --target fuzzers >"$out/build.log" 2>&1; then
  echo "fuzz: the fuzz targets did not build (clang); the end of $out/build.log:" >&2
  grep -E "error|FAILED" "$out/build.log" | head -n 40 >&2
  exit 1
fi

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
# Leaks inside system libraries are suppressed as in the unit tests; ours stay checked.
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$PWD/tools/lsan.supp:print_suppressions=0}"

run() { # name: one entry; its whole output goes to build-fuzz/log-<name>.txt
  local name="$1"
  local corpus="$out/corpus-$name" findings="$out/findings-$name/" log="$out/log-$name.txt"
  local inputs=("fuzz/seeds/$name")
  [ -d "fuzz/regressions/$name" ] && inputs+=("fuzz/regressions/$name")
  mkdir -p "$corpus" "$findings"
  local limit=(-max_total_time="$seconds")
  [ "$seconds" -le 0 ] && limit=(-runs=0)
  if "$out/fuzz_$name" "${limit[@]}" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
      -artifact_prefix="$findings" "$corpus" "${inputs[@]}" >"$log" 2>&1; then
    echo "fuzz: $name passed ($(sed -n 's/^Done \([0-9]*\) runs.*/\1 runs/p' "$log" | tail -n 1))"
    return 0
  fi
  echo "fuzz: $name FAILED; its log: $log"
  tail -n 40 "$log" | sed "s/^/  $name| /"
  local unit
  unit=$(sed -n 's/.*Test unit written to \(.*\)$/\1/p' "$log" | tail -n 1)
  if [ -n "$unit" ]; then
    echo "fuzz: $name reproducer: $unit (replay: $out/fuzz_$name $unit)"
  fi
  return 1
}

jobs="${FUZZ_JOBS:-$(( $(nproc) / 2 ))}"
[ "$jobs" -ge 1 ] || jobs=1
status=0
running=0
for name in "${names[@]}"; do
  if [ "$running" -ge "$jobs" ]; then
    wait -n || status=1
    running=$((running - 1))
  fi
  run "$name" &
  running=$((running + 1))
done
while [ "$running" -gt 0 ]; do
  wait -n || status=1
  running=$((running - 1))
done
exit $status
