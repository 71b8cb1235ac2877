#!/usr/bin/env bash
# What the program loads when it starts: Qt's print support, Qt Charts and
# the sound library stay out of it, each loaded by its own module (or the tone
# worker) when first needed; the two modules beside the program do link them.
# Usage: startup_links.sh PROGRAM PRINT_MODULE ANALYSIS_MODULE
set -euo pipefail
program="$1" print_module="$2" analysis_module="$3"
needed() { readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'; }
status=0
at_start="$(needed "$program")"
for lib in libQt6PrintSupport libQt6Charts libpulse; do
    if grep -q "^$lib" <<<"$at_start"; then
        echo "FAIL: $(basename "$program") loads $lib at start-up"
        status=1
    fi
done
grep -q '^libQt6PrintSupport' <<<"$(needed "$print_module")" ||
    { echo "FAIL: the printing module does not link Qt's print support"; status=1; }
grep -q '^libQt6Charts' <<<"$(needed "$analysis_module")" ||
    { echo "FAIL: the analysis module does not link Qt Charts"; status=1; }
[ "$status" -eq 0 ] && echo "PASS: $(basename "$program") starts with: $(tr '\n' ' ' <<<"$at_start")"
exit "$status"
