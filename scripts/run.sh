#!/usr/bin/env bash
# Installs what is missing, builds a Release build and starts Mirravo32.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/deps.sh" run
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DMIRRAVO_BUILD_TESTS=OFF -DMIRRAVO_BUILD_BENCH=OFF >/dev/null
cmake --build "$root/build/release" --target mirravo32
exec "$root/build/release/bin/mirravo32"
