#!/usr/bin/env bash
# The string analysis on a real display, driven only from outside: a theorbo
# filled from one note, gut on every course, a scaled profile, the gauges and
# the order list exported as CSV and PDF, the set saved, and the same
# analysis found again after the program was closed and started anew.
#   run_analysis.sh <build folder>
set -euo pipefail
BUILD_DIR="$(cd "$1" && pwd)"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/lib.sh"
trap stop_display EXIT

# A user of its own: the analysis keeps its preferences in the user's folder.
export HOME="$(mktemp -d)"
unset XDG_CONFIG_HOME
start_display
install_program
[ -f "$PROGRAM_DIR/libmirravo32_workbench.so" ] || fail "the analysis module is not installed"
WORK="$(mktemp -d)"

click_in() { # window x y
    xdotool mousemove --window "$1" "$2" "$3" click 1
    sleep 0.2
}

open_list() {
    focus "$MAIN_WID"
    keys F2
    LIST_WID="$(wait_window '^Mirravo32 List view$')"
    focus "$LIST_WID"
}

open_analysis() {
    focus "$LIST_WID"
    keys F4
    ANALYSIS_WID="$(wait_window '^Mirravo32 String Analysis$')"
    focus "$ANALYSIS_WID"
}

# Types a path into the file dialog that the keys just opened.
file_dialog() { # title path
    local dialog
    dialog="$(wait_window "$1")"
    focus "$dialog"
    keys ctrl+a
    type_text "$2"
    keys Return
}

# Exits by the main window's menu, starts the program anew and opens the
# list window's Open dialog.
restart_and_open() {
    focus "$MAIN_WID"
    keys alt+f x
    for _ in $(seq 50); do kill -0 "$APP_PID" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$APP_PID" 2>/dev/null && fail "the program did not exit"
    wait "$APP_PID" || fail "the program exited with an error"
    start_program
    open_list
    keys ctrl+o
}

step "a theorbo from course 1's a, gut on every course"
start_program
open_list
click_in "$LIST_WID" 68 106
keys Escape
keys $(printf 'Down %.0s' $(seq 23)) # a
click_in "$LIST_WID" 171 106
keys Escape Down                      # gut
keys alt+i Down Down Return           # Theorbo (re-entrant)
keys alt+i Down Down Down Down Down Return # Material to all courses
click_in "$LIST_WID" 60 56             # the description
keys ctrl+a
type_text 'Theorbo in A'
keys Tab
shot theorbo "$LIST_WID"

step "F4 shows the analysis; a scaled profile"
open_analysis
keys alt+p Down Down                  # scaled
sleep 0.5
shot analysis-window "$ANALYSIS_WID"

step "the table, gauges and order list exported as CSV"
keys alt+f c
file_dialog 'Save' "$WORK/theorbo.csv"
wait_file "$WORK/theorbo.csv"
sleep 0.3
csv="$WORK/theorbo.csv"
cp "$csv" "$E2E_ART/theorbo.csv"
cr=$'\r'
grep -q "^Description,Theorbo in A$cr\$" "$csv" || fail "the CSV does not give the set's description"
grep -q '^Tension profile,scaled' "$csv" || fail "the CSV does not name the scaled profile"
grep -q "^Course,String,Strings,Note,Frequency (Hz),Length (cm),Material,Tension (N),Diameter (mm)" "$csv" \
    || fail "the CSV has not the table's columns"
grep -q "^1,fund.,1,a,220.00,60.0,Gut / gut equiv,35.0," "$csv" || fail "course 1 is not a at 35 N"
# Scaled by 3 % a course: 35 x 0.97 = 33.95 N on course 2, 35 x 0.97^13 = 23.56 N on course 14.
grep -q "^2,fund.,2,e,164.81,60.0,Gut / gut equiv,34.0," "$csv" || fail "course 2 is not scaled to 34.0 N"
grep -q "^14,fund.,2,G',49.00,60.0,Gut / gut equiv,23.6," "$csv" || fail "course 14 is not G' at 23.6 N"
# 35 N once and each lower course twice: 35 + 2 x 35 x (0.97 + ... + 0.97^13) = 775.05 N.
grep -q "^Total load (N),775.0$cr\$" "$csv" || fail "the total load is not 775.0 N"
grep -q ',Gauge (mm),At gauge (N),Gauge change (%)' "$csv" || fail "no gauge columns"
grep -q "^Order list$cr\$" "$csv" || fail "no order list"
grep -q "^Total,,,,[0-9]* strings,,,27,$cr\$" "$csv" || fail "the order list does not count 27 strings"
[ "$(grep -c '^[0-9]*,fund\.,[12],' "$csv")" -eq 14 ] || fail "not 14 strings in the table"

step "the same as PDF pages, the order list with its total"
focus "$ANALYSIS_WID"
keys alt+f d
file_dialog 'Save' "$WORK/theorbo.pdf"
wait_file "$WORK/theorbo.pdf"
sleep 0.5
cp "$WORK/theorbo.pdf" "$E2E_ART/theorbo.pdf"
pages="$(pdfinfo "$WORK/theorbo.pdf" | sed -n 's/^Pages: *//p')"
[ "${pages:-0}" -ge 2 ] || fail "the theorbo's 25 strings and order list are not on several pages"
text="$(pdftotext -layout "$WORK/theorbo.pdf" -)"
for expected in "Mirravo32 String Analysis" "Order list" "Total load on the bridge" "Page $pages of $pages"; do
    grep -qF "$expected" <<<"$text" || fail "the PDF lacks \"$expected\""
done
for expected in 'Description: +Theorbo in A' 'Tension profile: +scaled' 'Gauges: +nearest'; do
    grep -Eq "$expected" <<<"$text" || fail "the PDF lacks \"$expected\""
done
grep -Eq '^ *Total +[0-9]+ strings +27( |$)' <<<"$text" || fail "the PDF's order list does not count 27 strings"
pdftoppm -png -r 50 -f 1 -l 1 -singlefile "$WORK/theorbo.pdf" "$E2E_ART/analysis-page" || true

step "the set saved; the analysis choices in its analysis file"
focus "$LIST_WID"
keys ctrl+s
file_dialog 'Save' "$WORK/theorbo"
wait_file "$WORK/theorbo.set"
wait_file "$WORK/theorbo.analysis.json"
[ "$(stat -c %s "$WORK/theorbo.set")" -eq 1624 ] || fail "the set is not 1624 bytes"
grep -q '"mode": "scaled"' "$WORK/theorbo.analysis.json" || fail "the profile is not kept in the analysis file"

step "closed, started anew, the set opened: the same analysis"
restart_and_open
file_dialog 'Open' "$WORK/theorbo.set"
sleep 0.5
open_analysis
keys alt+f c
file_dialog 'Save' "$WORK/again.csv"
wait_file "$WORK/again.csv"
sleep 0.3
cmp "$WORK/theorbo.csv" "$WORK/again.csv" || fail "the reopened set's analysis differs"
step "course 14's diapason wound in the design dialog, to the tension it had"
focus "$ANALYSIS_WID"
shot analysis-reopened "$ANALYSIS_WID"
click_in "$ANALYSIS_WID" 30 387         # course 14, the table's last row
keys ctrl+d
DESIGN_WID="$(wait_window "^String design: Course 14, G'")"
focus "$DESIGN_WID"
keys Down                             # wound: a nylon core and copper, the tension it had
keys alt+s                            # the wire solved from the stock
sleep 0.3
shot design-dialog "$DESIGN_WID"
keys Return
wait_gone '^String design'
focus "$ANALYSIS_WID"
keys alt+f c
file_dialog 'Save' "$WORK/wound.csv"
wait_file "$WORK/wound.csv"
sleep 0.3
cp "$WORK/wound.csv" "$E2E_ART/wound.csv"
grep -Eq "^14,fund\.,.*,wound: copper 0\.[0-9]+ on Nylon [0-9]\.[0-9]+," "$WORK/wound.csv" \
    || fail "course 14 is not wound in the CSV"
grep -q ',Gut-equivalent (mm) at 1.360 g/cm³,' "$WORK/wound.csv" || fail "no gut-equivalents in the CSV"
grep -Eq "^14,fund\.,G',60\.0,\"copper 0\.[0-9]+ on Nylon [0-9]\.[0-9]+, gut-equivalent [0-9.]+ mm\",[0-9.]+,[0-9.]+,2,$cr\$" "$WORK/wound.csv" \
    || fail "the order list does not buy the wound diapasons by their construction"

step "compared with the set as it was saved, at a' = 415 keeping the tensions"
keys alt+c w
file_dialog 'Open' "$WORK/theorbo.set"
sleep 0.5
click_in "$ANALYSIS_WID" 75 39          # a' (Hz)
keys ctrl+a
type_text '415'
keys Return
sleep 0.3
shot compared "$ANALYSIS_WID"
keys alt+f c
file_dialog 'Save' "$WORK/compared.csv"
wait_file "$WORK/compared.csv"
sleep 0.3
cp "$WORK/compared.csv" "$E2E_ART/compared.csv"
grep -q ',Tension change (%),Reference diameter (mm),Diameter change (mm),Diameter change (%)' \
    "$WORK/compared.csv" || fail "the CSV has no comparison columns"
# The same tensions at 415: every plain diameter 440/415 - 1 = +6.02 % thicker.
grep -Eq "^1,fund\..*,0\.00,[0-9.]+,[0-9.]+,6\.02$cr\$" "$WORK/compared.csv" \
    || fail "course 1 is not 6.02 % thicker than the reference"

step "saved, closed, started anew: the wound diapason and the reference are still there"
focus "$LIST_WID"
keys ctrl+s
file_dialog 'Save' "$WORK/compared"
wait_file "$WORK/compared.analysis.json"
grep -q '"reference"' "$WORK/compared.analysis.json" || fail "the reference is not kept in the analysis file"
grep -q '"kind": "wound"' "$WORK/compared.analysis.json" || fail "the design is not kept in the analysis file"
restart_and_open
file_dialog 'Open' "$WORK/compared.set"
sleep 0.5
open_analysis
keys alt+f c
file_dialog 'Save' "$WORK/compared-again.csv"
wait_file "$WORK/compared-again.csv"
sleep 0.3
cmp "$WORK/compared.csv" "$WORK/compared-again.csv" || fail "the reopened comparison differs"
grep -E 'ERROR: (Address|Leak|Undefined)Sanitizer|runtime error' "$E2E_ART/program.log" && fail "sanitizer report"
if [ -n "${E2E_SCREENSHOTS_TO:-}" ]; then
    mkdir -p "$E2E_SCREENSHOTS_TO"
    cp "$E2E_ART/analysis-window.png" "$E2E_SCREENSHOTS_TO/analysis-window.png"
fi
echo "analysis: all steps passed; screenshots in $E2E_ART"
