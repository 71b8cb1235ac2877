#!/usr/bin/env bash
# Builds the Release benchmarks and prints their figures.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/deps.sh" test
cmake -S "$root" -B "$root/build/bench" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMIRRAVO_BUILD_TESTS=OFF >/dev/null
cmake --build "$root/build/bench"
"$root/build/bench/bench/bench_physics" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
