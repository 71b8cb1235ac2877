#!/usr/bin/env bash
# Installs what the tests need, builds, and runs every test: the unit and GUI
# tests (CTest, offscreen), the fuzz targets (clang, libFuzzer with ASan and
# UBSan, bounded) and the end-to-end suites when present. Ends with one line
# "N passed, N failed, N skipped" counting every test run; a skipped test is
# neither passed nor failed. Exits non-zero when anything failed.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
jobs="$(nproc)"
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-/tmp/mirravo32-xdg-$(id -u)}"
mkdir -p -m 700 "$XDG_RUNTIME_DIR"

bash "$root/scripts/deps.sh" test || { echo "0 passed, 1 failed, 0 skipped"; exit 1; }

passed=0
failed=0
skipped=0
failures=()
skips=()

# Runs one CTest build directory and adds its counts to the totals. CTest
# counts a skipped test in neither its passed share nor its failures, and
# lists it as "(Skipped)" under "The following tests did not run:".
run_ctest() {
    local label="$1" dir="$2"
    shift 2
    local log="$dir/ctest.log"
    (cd "$dir" && ctest --output-on-failure -j "$jobs" "$@") 2>&1 | tee "$log"
    local line
    line="$(grep -E '[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -1)"
    if [ -z "$line" ]; then
        failed=$((failed + 1)); failures+=("$label: no tests ran")
        return
    fi
    local nfail total nskip names
    nfail="$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$line")"
    total="$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\2/' <<<"$line")"
    names="$(sed -n '/^The following tests did not run:/,/^$/p' "$log" |
             sed -nE 's/^[[:space:]]*[0-9]+ - (.*) \((Skipped|Disabled)\)$/\1/p')"
    nskip="$(grep -c . <<<"$names" || true)"
    passed=$((passed + total - nfail - nskip)); failed=$((failed + nfail))
    skipped=$((skipped + nskip))
    [ "$nfail" -ne 0 ] && failures+=("$label: $nfail failed")
    [ "$nskip" -ne 0 ] && skips+=("$label: $(tr '\n' ' ' <<<"$names")")
}

build_dir() {
    local label="$1" dir="$2"
    shift 2
    if ! cmake -S "$root" -B "$dir" -G Ninja "$@" >"$dir.configure.log" 2>&1 ||
       ! cmake --build "$dir" -j "$jobs"; then
        tail -50 "$dir.configure.log" 2>/dev/null
        failed=$((failed + 1)); failures+=("$label: build failed")
        return 1
    fi
}

mkdir -p "$root/build"

# The printing tests print for real, on a PDF queue of a private scheduler.
# Where the printing system is installed (deps.sh installs it), a queue that
# cannot be set up is a failure, and the printing tests then fail too.
if bash "$root/scripts/cups-pdf.sh" start; then
    export MIRRAVO_REQUIRE_PRINTER=1
    trap 'bash "$root/scripts/cups-pdf.sh" stop' EXIT
elif dpkg-query -W -f='${Status}\n' cups printer-driver-cups-pdf 2>/dev/null |
        grep -c 'install ok installed' | grep -qx 2; then
    echo "The printing system is installed but no PDF queue could be set up."
    failed=$((failed + 1)); failures+=("printer setup: scripts/cups-pdf.sh start failed")
    export MIRRAVO_REQUIRE_PRINTER=1
    trap 'bash "$root/scripts/cups-pdf.sh" stop' EXIT
else
    echo "No printing system: the printing tests are skipped."
fi

echo "== Unit, GUI, printing and end-to-end tests (Release, warnings as errors)"
if build_dir "tests" "$root/build/test" -DCMAKE_BUILD_TYPE=Release -DMIRRAVO_WERROR=ON; then
    run_ctest "tests" "$root/build/test"
fi

echo "== Core, GUI and end-to-end tests under AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer"
if build_dir "sanitizers" "$root/build/asan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMIRRAVO_SANITIZE=ON \
        -DMIRRAVO_BUILD_BENCH=OFF; then
    ASAN_OPTIONS="detect_leaks=1:abort_on_error=1" \
    UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
    LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0" \
        run_ctest "sanitizers" "$root/build/asan" -L "core|gui|e2e" -LE printing
fi

echo "== Fuzz targets (clang, libFuzzer, ASan, UBSan, ${MIRRAVO_FUZZ_SECONDS:-30} s each)"
if build_dir "fuzz" "$root/build/fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMIRRAVO_BUILD_FUZZ=ON \
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
        -DMIRRAVO_FUZZ_SECONDS="${MIRRAVO_FUZZ_SECONDS:-30}"; then
    run_ctest "fuzz" "$root/build/fuzz"
fi

echo
echo "== Figures"
grep -hE 'monkey: [0-9]+ (actions done|of [0-9]+ actions checked)' "$root"/build/*/Testing/Temporary/LastTest.log 2>/dev/null |
    sed 's/^.*monkey:/monkey:/' || true
python3 - "$root/build/fuzz/Testing/Temporary/LastTest.log" <<'PY' 2>/dev/null || true
import re, sys
log = open(sys.argv[1], errors="replace").read()
for block in log.split("Command: ")[1:]:
    name = re.search(r"fuzz/(fuzz_\w+)", block)
    runs = re.search(r"stat::number_of_executed_units: (\d+)", block)
    if name and runs:
        print(f"fuzz: {name.group(1)} {runs.group(1)} executions, no crash")
PY
echo
echo "== Summary"
for f in "${failures[@]}"; do echo "FAILED: $f"; done
for s in "${skips[@]}"; do echo "SKIPPED: $s"; done
[ "$failed" -eq 0 ] && echo "No test failed."
echo "$passed passed, $failed failed, $skipped skipped"
[ "$failed" -eq 0 ]
