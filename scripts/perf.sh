#!/usr/bin/env bash
# Performance figures, measured side by side in one run: start-up time and
# peak memory of Mirravo32 against a minimal Qt Widgets program (offscreen
# and under Xvfb), and the median latency of the windows' recalculations.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
runs="${PERF_RUNS:-20}"
bash "$root/scripts/deps.sh" test
build="$root/build/perf"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target startup_probe minimal_qt bench_windows bench_physics bench_list bench_workbench 2>/dev/null ||
    cmake --build "$build" --target startup_probe minimal_qt bench_windows bench_physics
bin="$build/bin"
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-/tmp/mirravo32-xdg-$(id -u)}"
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
work="$(mktemp -d)"
trap 'kill ${xvfb:-} 2>/dev/null || true; rm -rf "$work"' EXIT

# Median peak RSS in kB over $runs runs.
peak_rss() {
    local i
    for i in $(seq "$runs"); do /usr/bin/time -f '%M' "$@" 2>&1 >/dev/null | tail -1; done |
        sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'
}

report() {
    local label="$1"
    local tp tm mp mm
    # Median wall times, the two programs started alternately.
    read -r tp tm < <(/usr/bin/python3 "$root/scripts/startup_timing.py" "$runs" \
        "$bin/startup_probe" "$bin/minimal_qt")
    mp="$(peak_rss "$bin/startup_probe")"
    mm="$(peak_rss "$bin/minimal_qt")"
    /usr/bin/python3 - "$label" "$tp" "$tm" "$mp" "$mm" <<'PY'
import sys
label, tp, tm, mp, mm = sys.argv[1], *map(float, sys.argv[2:])
print(f"{label}: start-up {tp*1000:.1f} ms vs floor {tm*1000:.1f} ms, ratio {tp/tm:.3f} (goal <= 1.15)")
print(f"{label}: peak RSS {mp/1024:.1f} MB vs floor {mm/1024:.1f} MB, ratio {mp/mm:.3f} (goal <= 1.15)")
PY
}

echo "== Start-up and memory (median of $runs runs each; start-up timed alternately with the floor)"
QT_QPA_PLATFORM=offscreen report "offscreen"
for n in $(seq 90 120); do [ -e "/tmp/.X11-unix/X$n" ] || break; done
Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 & xvfb=$!
for _ in $(seq 100); do DISPLAY=":$n" xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done
DISPLAY=":$n" QT_QPA_PLATFORM=xcb report "Xvfb"

echo "== Latency (median, offscreen)"
QT_QPA_PLATFORM=offscreen "$build/bench/bench_windows" -median 15 -iterations 2000 2>&1 | grep -E 'RESULT|msecs|usecs' -A1 | grep -v '^--' || true
if [ -x "$build/tests/bench_list" ]; then
    QT_QPA_PLATFORM=offscreen "$build/tests/bench_list" lengthChangeWithFullTable -iterations 1000 2>&1 | grep -E 'median of' | tail -1 || true
    # F2 in the main window until the list window is painted (goal < 50 ms).
    QT_QPA_PLATFORM=offscreen "$build/tests/bench_list" firstOpening -iterations "$runs" 2>&1 | grep -E 'median of' | tail -1 || true
fi
if [ -x "$build/tests/bench_workbench" ]; then
    workbench() { QT_QPA_PLATFORM=offscreen "$build/tests/bench_workbench" "$@" 2>&1; }
    # F4 in the list window until the analysis window is painted, with a
    # 14-course theorbo (goal < 50 ms). The first in a new process loads the
    # module and Qt Charts; later ones in the same process load the module only.
    for _ in $(seq "$runs"); do
        workbench firstOpening | sed -n 's/.*first opening in this process.*: \([0-9.]*\) ms$/\1/p' | tail -1
    done | sort -n | awk -v n="$runs" '{a[NR]=$1} END {if (NR) printf "BenchWorkbench::firstOpening() median of %d first openings, each in a new process: %.1f ms\n", n, a[int((NR+1)/2)]}'
    workbench firstOpening -iterations "$runs" | grep -E 'median of' | tail -1 || true
    # Closed and F4 again.
    workbench reopening -iterations 200 | grep -E 'median of' | tail -1 || true
    # A string-length step in the list window until the analysis shows it (goal < 2 ms), and painted.
    workbench lengthChange:plain -iterations 1000 | grep -E 'median of' | tail -2 || true
    # The same with the theorbo's diapasons wound and the bass figures shown.
    workbench lengthChange:wound -iterations 1000 | grep -E 'median of' | tail -2 | sed 's/^/wound basses: /' || true
    # The same compared with a pinned reference, string by string.
    workbench lengthChange:compared -iterations 1000 | grep -E 'median of' | tail -2 | sed 's/^/with a reference: /' || true
    # Strings > Design String until its dialog is shown (goal < 50 ms).
    workbench designDialog -iterations 100 | grep -E 'median of' | tail -1 || true
    # The File menu's exports of the theorbo (goal < 50 ms each).
    workbench exports:CSV -iterations 200 | grep -E 'median of' | tail -1 || true
    workbench exports:PDF -iterations 100 | grep -E 'median of' | tail -1 || true
fi
"$build/bench/bench_physics" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true 2>/dev/null | grep -E 'median|Benchmark'
