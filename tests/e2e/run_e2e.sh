#!/usr/bin/env bash
# The real program on a real X display, driven only from outside.
#   run_e2e.sh <build folder> [<set-file probe>]
set -euo pipefail
BUILD_DIR="$(cd "$1" && pwd)"
PROBE="${2:-}"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/lib.sh"
trap stop_display EXIT

start_display
install_program

step "first start in an empty program folder"
start_program
wait_file "$PROGRAM_DIR/pelloq32.ini"
[ "$(stat -c %s "$PROGRAM_DIR/pelloq32.ini")" -eq 99 ] || fail "settings file is not 99 bytes"
focus "$MAIN_WID"
shot main-window "$MAIN_WID"

step "F2 opens the list window"
keys F2
LIST_WID="$(wait_window '^Mirravo32 List view$')"
focus "$LIST_WID"
shot list-window "$LIST_WID"

step "Exit ends the program cleanly"
focus "$MAIN_WID"
keys alt+f x
for _ in $(seq 50); do kill -0 "$APP_PID" 2>/dev/null || break; sleep 0.1; done
kill -0 "$APP_PID" 2>/dev/null && fail "the program did not exit"
wait "$APP_PID" || fail "the program exited with an error"
grep -E 'ERROR: (Address|Leak|Undefined)Sanitizer|runtime error' "$E2E_ART/program.log" && fail "sanitizer report"
echo "e2e: all steps passed"
