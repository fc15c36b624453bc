#!/usr/bin/env python3
"""Prints ours/baseline time ratios per size from Google Benchmark medians.

Naming rule: a benchmark named BM_<What>_Ours/<args> is paired with BM_<What>_Std/<args> (the same
<What> and the same argument text); benchmarks named in neither form are ignored.
The median of the repetitions is used (cpu_time, or real_time for benchmarks timed by hand, whose
names end in /manual_time); with a single run the plain result stands in.

Usage:
  bench/ratios.py build/bench/bench_HashMapBench [extra benchmark flags]   runs the binary
  bench/ratios.py results.json                                             reads saved JSON
The binary is run with --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
--benchmark_format=json.
"""
import json
import os
import re
import subprocess
import sys

NAME = re.compile(r"^(?P<family>.+)_(?P<side>Ours|Std)(?P<args>/.*)?$")


def load(argv):
    target = argv[0]
    if target.endswith(".json") or not os.access(target, os.X_OK):
        with open(target, encoding="utf-8") as handle:
            return json.load(handle)
    command = [
        target,
        "--benchmark_repetitions=5",
        "--benchmark_enable_random_interleaving=true",
        "--benchmark_format=json",
    ] + argv[1:]
    output = subprocess.run(command, check=True, stdout=subprocess.PIPE).stdout
    return json.loads(output)


def medians(results):
    times = {}
    plain = {}
    for bench in results.get("benchmarks", []):
        name = bench.get("run_name", bench["name"])
        time = bench["real_time"] if name.endswith("/manual_time") else bench["cpu_time"]
        if bench.get("run_type") == "aggregate":
            if bench.get("aggregate_name") == "median":
                times[name] = time
        else:
            plain.setdefault(name, time)
    for name, value in plain.items():
        times.setdefault(name, value)
    return times


def main(argv):
    if not argv:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    times = medians(load(argv))
    pairs = {}
    for name, value in times.items():
        match = NAME.match(name)
        if match:
            key = (match.group("family"), match.group("args") or "")
            pairs.setdefault(key, {})[match.group("side")] = value
    print(f"{'benchmark':<28}{'size':>8}{'ours':>12}{'baseline':>12}{'ratio':>8}")
    for (family, args), sides in sorted(pairs.items(), key=lambda item: (item[0][0], _size(item[0][1]))):
        if "Ours" not in sides or "Std" not in sides:
            continue
        ratio = sides["Ours"] / sides["Std"]
        print(f"{family:<28}{args.lstrip('/'):>8}{sides['Ours']:>12.1f}{sides['Std']:>12.1f}{ratio:>8.2f}")
    return 0


def _size(args):
    digits = re.findall(r"\d+", args)
    return [int(d) for d in digits]


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
