#!/usr/bin/env bash
# Builds and runs the libFuzzer entries of fuzz/ with clang (ASan + UBSan), in build-fuzz/.
#   tools/fuzz.sh                 -> both readers, 60 seconds each
#   tools/fuzz.sh xml 300         -> only the XML reader, 300 seconds
#   tools/fuzz.sh binary 0        -> build only
# Findings (crash-*, timeout-*, leak-*) are written to build-fuzz/findings-<name>/; inputs that
# once failed are kept in fuzz/regressions/<name>/ and run first on every start.
set -euo pipefail
cd "$(dirname "$0")/.."

which="${1:-all}"
seconds="${2:-60}"
out=build-fuzz
mkdir -p "$out"

CXX="${CXX:-clang++}"
flags=(-std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
       -fno-omit-frame-pointer -Wall -Wextra -ISource -Ifuzz)
common=(Source/Core/BaseSerializer.cpp Source/Core/Log.cpp Source/Core/NumberText.cpp
        Source/Core/String.cpp Source/Platform/Debugger.cpp Source/Platform/Files.cpp)

build() { # name, entry file, extra sources...
    local name="$1" entry="$2"
    shift 2
    echo "building $out/fuzz_$name" >&2
    "$CXX" "${flags[@]}" "$entry" "$@" "${common[@]}" -o "$out/fuzz_$name" $(pkg-config --libs tinyxml)
}

seed() { # name: a few valid inputs to start from
    local dir="$out/corpus-$1"
    mkdir -p "$dir"
    case "$1" in
    xml)
        printf '<?xml version="1.0" ?>\n<Quillfen>\n    <Sound>\n        <Mute>False</Mute>\n    </Sound>\n</Quillfen>\n' >"$dir/config.xml"
        printf '<Object>\n<!-- c -->\n<Name>Crate</Name>\n<VisibleComponent>\n<Color><X>1</X><Y>0.5</Y><Z>0</Z></Color>\n<Code a="1">x;=;1$y</Code>\n</VisibleComponent>\n</Object>\n' >"$dir/archetype.xml"
        ;;
    binary)
        printf '\x05\x00\x00\x00Crate\x00\x00\x80\x3f\x02\x00\x00\x00\x00\x00\x00\x00\x00\x00\xf0\x3fz' >"$dir/mesh.bin"
        ;;
    esac
}

run() { # name, entry, extra sources...
    local name="$1"
    build "$@"
    seed "$name"
    if [ "$seconds" -le 0 ]; then
        # Build only, but still replay the known regressions.
        "$out/fuzz_$name" -runs=0 "fuzz/regressions/$name" >/dev/null 2>&1 || { echo "regression failed: $name" >&2; return 1; }
        return 0
    fi
    mkdir -p "$out/findings-$name"
    "$out/fuzz_$name" -max_total_time="$seconds" -max_len=65536 -timeout=10 \
        -artifact_prefix="$out/findings-$name/" "$out/corpus-$name" "fuzz/regressions/$name"
}

case "$which" in
xml) run xml fuzz/XMLReaderFuzzer.cpp Source/Core/XMLReader.cpp ;;
binary) run binary fuzz/BinaryReaderFuzzer.cpp Source/Core/BinaryReader.cpp ;;
all)
    run xml fuzz/XMLReaderFuzzer.cpp Source/Core/XMLReader.cpp
    run binary fuzz/BinaryReaderFuzzer.cpp Source/Core/BinaryReader.cpp
    ;;
*) echo "usage: tools/fuzz.sh [xml|binary|all] [seconds]" >&2; exit 2 ;;
esac
