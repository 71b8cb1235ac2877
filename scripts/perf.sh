#!/usr/bin/env bash
# Performance figures, measured side by side in one run: start-up time and
# peak memory of Mirravo32 against a minimal Qt Widgets program (offscreen
# and under Xvfb), and the median latency of the windows' recalculations.
# A benchmark that does not build, crashes or prints no figure is named in a
# line "perf.sh: FAILED: ..." and the script ends with a non-zero status.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
runs="${PERF_RUNS:-20}"
bash "$root/scripts/deps.sh" test
build="$root/build/perf"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
if ! cmake --build "$build" --target startup_probe minimal_qt bench_windows bench_physics bench_list bench_workbench bench_catalogue bench_plan; then
    echo "perf.sh: FAILED: the benchmarks did not build" >&2
    exit 1
fi
bin="$build/bin"
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-/tmp/mirravo32-xdg-$(id -u)}"
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
work="$(mktemp -d)"
trap 'kill ${xvfb:-} 2>/dev/null || true; rm -rf "$work"' EXIT
failures="$work/failures"
: >"$failures"

# Says that a measurement failed; the script goes on and fails at its end.
# Written to a file: it is called inside pipelines too.
fail() {
    echo "perf.sh: FAILED: $*" >&2
    echo "$*" >>"$failures"
}

# Runs a benchmark, its name first, and prints its output once it has ended;
# a crash or a non-zero status is a failure, its last lines shown.
bench() {
    local name="$1"
    shift
    local out status=0
    out="$("$@" 2>&1)" || status=$?
    if [ "$status" -ne 0 ]; then
        fail "$name exited with status $status"
        printf '%s\n' "$out" | tail -5 | sed 's/^/    /' >&2
        return 0
    fi
    printf '%s\n' "$out"
}

# The lines of stdin that match $2 (a grep -E pattern), at most the last $3;
# none is a failure of benchmark $1.
figures() {
    local name="$1" pattern="$2" last="${3:-1}" lines
    lines="$(grep -E -- "$pattern" | tail -n "$last")" || true
    if [ -z "$lines" ]; then
        fail "$name printed no figure"
        return 0
    fi
    printf '%s\n' "$lines"
}

# Median peak RSS in kB over $runs runs; a run that fails is a failure.
peak_rss() {
    local i line
    for i in $(seq "$runs"); do
        line="$(/usr/bin/time -f '%x %M' "$@" 2>&1 >/dev/null | tail -1)"
        if [ "${line%% *}" != 0 ]; then
            fail "$* exited with status ${line%% *} (peak memory)"
            continue
        fi
        echo "${line#* }"
    done | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'
}

report() {
    local label="$1"
    local tp tm mp mm
    # Median wall times, the two programs started alternately.
    if ! read -r tp tm < <(/usr/bin/python3 "$root/scripts/startup_timing.py" "$runs" \
        "$bin/startup_probe" "$bin/minimal_qt" || echo failed); then
        fail "$label: start-up timing printed nothing"
        return 0
    fi
    if [ "$tp" = failed ]; then
        fail "$label: start-up timing failed"
        return 0
    fi
    mp="$(peak_rss "$bin/startup_probe")"
    mm="$(peak_rss "$bin/minimal_qt")"
    if [ -z "$mp" ] || [ -z "$mm" ]; then
        fail "$label: no peak memory measured"
        return 0
    fi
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
export QT_QPA_PLATFORM=offscreen
bench bench_windows "$build/bench/bench_windows" -median 15 -iterations 2000 |
    { grep -E 'RESULT|msecs|usecs' -A1 || fail "bench_windows printed no figure"; } | grep -v '^--' || true
list() { bench "bench_list $1" "$build/tests/bench_list" "$@" | figures "bench_list $1" 'median of'; }
list lengthChangeWithFullTable -iterations 1000
# F2 in the main window until the list window is painted (goal < 50 ms).
list firstOpening -iterations "$runs"
{
    workbench() { bench "bench_workbench $1" "$build/tests/bench_workbench" "$@"; }
    # F4 in the list window until the analysis window is painted, with a
    # 14-course theorbo (goal < 50 ms). The first in a new process loads the
    # module and Qt Charts; later ones in the same process load the module only.
    median() { workbench "$@" | figures "bench_workbench $1" 'median of' "${last:-1}"; }
    for _ in $(seq "$runs"); do
        workbench firstOpening | figures "bench_workbench firstOpening" 'first opening in this process' |
            sed -n 's/.*first opening in this process.*: \([0-9.]*\) ms$/\1/p'
    done | sort -n | awk -v n="$runs" '{a[NR]=$1} END {if (NR) printf "BenchWorkbench::firstOpening() median of %d first openings, each in a new process: %.1f ms\n", NR, a[int((NR+1)/2)]}'
    median firstOpening -iterations "$runs"
    # Closed and F4 again.
    median reopening -iterations 200
    # A string-length step in the list window until the analysis shows it (goal < 2 ms), and painted.
    last=2 median lengthChange:plain -iterations 1000
    # The same with the theorbo's diapasons wound and the bass figures shown.
    last=2 median lengthChange:wound -iterations 1000 | sed 's/^/wound basses: /'
    # The same compared with a pinned reference, string by string.
    last=2 median lengthChange:compared -iterations 1000 | sed 's/^/with a reference: /'
    # The chart's measure switched on the theorbo until shown, and painted.
    last=2 median chartMeasure -iterations 500
    # Strings > Design String until its dialog is shown (goal < 50 ms).
    median designDialog -iterations 100
    # The File menu's exports of the theorbo (goal < 50 ms each).
    median exports:CSV -iterations 200
    median exports:PDF -iterations 100
}
# A string maker's catalogue of 100 000 rows read, and imported into the
# analysis (read, kept in the user's folder, chosen, the table made again).
bench bench_catalogue "$build/tests/bench_catalogue" -iterations 20 |
    figures bench_catalogue 'median of' 2
# The plan of a change for 20 states on a 14-course set: after a change of
# the states (figures, plan and table made again), and plan and table alone.
bench bench_plan "$build/tests/bench_plan" -iterations 50 |
    figures bench_plan 'median of' 2
bench bench_physics "$build/bench/bench_physics" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true |
    figures bench_physics 'median|Benchmark' 1000

if [ -s "$failures" ]; then
    echo "perf.sh: FAILED: $(wc -l <"$failures") measurement(s) failed:" >&2
    sed 's/^/    /' "$failures" >&2
    exit 1
fi
