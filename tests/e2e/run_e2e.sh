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

# Places in the list window's client area (below its menu bar).
click_in() { # window x y
    xdotool mousemove --window "$1" "$2" "$3" click 1
    sleep 0.2
}

step "course 1 at g' by keyboard, the Renaissance tuning filled down"
click_in "$LIST_WID" 68 106
keys Escape            # the click opened the list's pop-up
keys $(printf 'Down %.0s' $(seq 13))
keys alt+i Return Return
shot filled "$LIST_WID"

step "gut on courses 1 to 6 and a gut octave string on course 1, by keyboard"
for row in 0 1 2 3 4 5; do
    click_in "$LIST_WID" 171 $((106 + 25 * row))
    keys Escape Down
done
click_in "$LIST_WID" 351 106
keys Escape Down
shot materials "$LIST_WID"

step "Ctrl+S through the real file dialog writes the set"
keys ctrl+s
DIALOG_WID="$(wait_window 'Save')"
focus "$DIALOG_WID"
keys ctrl+a
type_text "$PROGRAM_DIR/lute"
keys Return
wait_file "$PROGRAM_DIR/lute.set"
sleep 0.3
[ "$(stat -c %s "$PROGRAM_DIR/lute.set")" -eq 1624 ] || fail "the set is not 1624 bytes"
if [ -n "$PROBE" ]; then
    "$PROBE" "$E2E_ART/expected.set" "$E2E_ART/expected-report.txt" "$E2E_ART/expected-cleared-report.txt" \
        "$E2E_ART/expected-baroque.set" >/dev/null 2>&1 || fail "the probe failed"
    cmp "$PROGRAM_DIR/lute.set" "$E2E_ART/expected.set" || fail "the saved set differs from the codec's"
fi

step "Clear All answered Yes"
focus "$LIST_WID"
keys shift+Delete
BOX_WID="$(wait_window '^Clear All$')"
shot clear-all-question "$BOX_WID"
keys alt+y
wait_gone '^Clear All$'
shot cleared "$LIST_WID"
# What the window holds now, read through the preview's Copy: no course is left.
focus "$LIST_WID"
keys F3
sleep 0.8
CLEARED_WID="$(xdotool search --onlyvisible --name '^Mirravo32$' | grep -v "^$MAIN_WID\$" | head -1)"
[ -n "$CLEARED_WID" ] || fail "no preview window after Clear All"
focus "$CLEARED_WID"
printf 'stale' | xclip -selection clipboard
keys ctrl+c
sleep 0.5
xclip -o -selection clipboard > "$E2E_ART/cleared-clipboard.txt" 2>/dev/null || fail "nothing on the clipboard after Clear All"
grep -q '^String List For' "$E2E_ART/cleared-clipboard.txt" || fail "the report after Clear All was not copied"
grep -q ' mm' "$E2E_ART/cleared-clipboard.txt" && fail "Clear All left courses in the report"
if [ -n "$PROBE" ]; then
    cmp "$E2E_ART/cleared-clipboard.txt" "$E2E_ART/expected-cleared-report.txt" ||
        fail "the report after Clear All differs from a cleared window's"
fi
keys F3 # closes the preview again
for _ in $(seq 50); do
    xdotool search --onlyvisible --name '^Mirravo32$' | grep -qx "$CLEARED_WID" || break
    sleep 0.1
done

# A box titled as the program, other than its main window: the question
# before unsaved changes are lost.
wait_question() {
    local wid=""
    for _ in $(seq 100); do
        wid="$(xdotool search --onlyvisible --name '^Mirravo32$' 2>/dev/null | grep -v "^$MAIN_WID\$" | head -1 || true)"
        [ -n "$wid" ] && { echo "$wid"; return 0; }
        sleep 0.1
    done
    fail "no question before unsaved changes are lost"
}

step "Ctrl+O after Clear All asks to save the changes first; Discard, then the set again"
focus "$LIST_WID"
keys ctrl+o
QUESTION_WID="$(wait_question)"
shot save-question "$QUESTION_WID"
keys alt+d
DIALOG_WID="$(wait_window 'Open')"
focus "$DIALOG_WID"
keys ctrl+a
type_text "$PROGRAM_DIR/lute.set"
keys Return
wait_gone 'Open'
sleep 0.5
shot reopened "$LIST_WID"

step "F3 shows the preview; Ctrl+C there puts the report on the clipboard"
focus "$LIST_WID"
keys F3
sleep 0.8
PREVIEW_WID="$(xdotool search --onlyvisible --name '^Mirravo32$' | grep -v "^$MAIN_WID\$" | head -1)"
[ -n "$PREVIEW_WID" ] || fail "no preview window"
focus "$PREVIEW_WID"
shot preview "$PREVIEW_WID"
keys ctrl+c
sleep 0.5
xclip -o -selection clipboard > "$E2E_ART/clipboard.txt" 2>/dev/null || fail "nothing on the clipboard"
if [ -n "$PROBE" ]; then
    cmp "$E2E_ART/clipboard.txt" "$E2E_ART/expected-report.txt" || fail "the clipboard text differs from the report"
fi

step "Ctrl+P in the list window prints to the default printer"
if lpstat -d 2>/dev/null | grep -q 'destination:'; then
    before="$(ls /root/PDF "$HOME/PDF" 2>/dev/null | wc -l)"
    focus "$LIST_WID"
    keys ctrl+p
    for _ in $(seq 100); do
        [ "$(ls /root/PDF "$HOME/PDF" 2>/dev/null | wc -l)" -gt "$before" ] && break
        sleep 0.2
    done
    [ "$(ls /root/PDF "$HOME/PDF" 2>/dev/null | wc -l)" -gt "$before" ] || fail "nothing was printed"
elif [ -n "${MIRRAVO_REQUIRE_PRINTER:-}" ]; then
    fail "no default printer; scripts/cups-pdf.sh start makes one"
else
    echo "   (no default printer: printing skipped)"
fi

step "Fill Down (Baroque), then Ctrl+Z: the set as it was opened"
focus "$LIST_WID"
keys alt+i Return Down Return # Fill Down > Lute... > Baroque Tuning
shot baroque "$LIST_WID"
keys ctrl+s
DIALOG_WID="$(wait_window 'Save')"
focus "$DIALOG_WID"
keys ctrl+a
type_text "$PROGRAM_DIR/baroque"
keys Return
wait_file "$PROGRAM_DIR/baroque.set"
sleep 0.3
cmp -s "$PROGRAM_DIR/baroque.set" "$PROGRAM_DIR/lute.set" && fail "Fill Down changed nothing"
if [ -n "$PROBE" ]; then
    cmp "$PROGRAM_DIR/baroque.set" "$E2E_ART/expected-baroque.set" || fail "the filled set differs from the probe's"
fi
focus "$LIST_WID"
keys ctrl+z
shot undone "$LIST_WID"
keys ctrl+s
DIALOG_WID="$(wait_window 'Save')"
focus "$DIALOG_WID"
keys ctrl+a
type_text "$PROGRAM_DIR/undone"
keys Return
wait_file "$PROGRAM_DIR/undone.set"
sleep 0.3
cmp "$PROGRAM_DIR/undone.set" "$PROGRAM_DIR/lute.set" || fail "Ctrl+Z did not give back the set as it was opened"

step "F1 opens the installed help"
focus "$MAIN_WID"
keys F1
HELP_WID="$(wait_window '^Mirravo32 Help$')"
shot help "$HELP_WID"

step "Exit ends the program cleanly"
focus "$MAIN_WID"
keys alt+f x
for _ in $(seq 50); do kill -0 "$APP_PID" 2>/dev/null || break; sleep 0.1; done
kill -0 "$APP_PID" 2>/dev/null && fail "the program did not exit"
wait "$APP_PID" || fail "the program exited with an error"
grep -E 'ERROR: (Address|Leak|Undefined)Sanitizer|runtime error' "$E2E_ART/program.log" && fail "sanitizer report"
if [ -n "${E2E_SCREENSHOTS_TO:-}" ]; then # the README's pictures
    mkdir -p "$E2E_SCREENSHOTS_TO"
    cp "$E2E_ART/main-window.png" "$E2E_SCREENSHOTS_TO/main-window.png"
    cp "$E2E_ART/reopened.png" "$E2E_SCREENSHOTS_TO/list-window.png"
    cp "$E2E_ART/preview.png" "$E2E_SCREENSHOTS_TO/preview.png"
fi
echo "e2e: all steps passed; screenshots in $E2E_ART"
