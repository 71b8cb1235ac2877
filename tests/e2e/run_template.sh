#!/usr/bin/env bash
# A new set from a template on a real display, driven only from outside: the
# list window's File > New from Template, the browser's filter and Return,
# then the analysis (F4) exported as CSV holds the template's name, its
# source and its exact 58.5 cm where the list holds 59 cm.
#   run_template.sh <build folder>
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
[ -f "$PROGRAM_DIR/templates/venere-1592.json" ] || fail "the templates are not installed"
WORK="$(mktemp -d)"

step "File > New from Template, filtered to 1592, Return"
start_program
focus "$MAIN_WID"
keys F2
LIST_WID="$(wait_window '^Mirravo32 List view$')"
focus "$LIST_WID"
keys alt+f t
BROWSER_WID="$(wait_window '^New from Template$')"
focus "$BROWSER_WID"
type_text '1592'
shot template-browser "$BROWSER_WID"
keys Return
wait_gone '^New from Template$'
focus "$LIST_WID"
shot template-list "$LIST_WID"

step "F4: the analysis of the template's seven courses, exported as CSV"
keys F4
ANALYSIS_WID="$(wait_window '^Mirravo32 String Analysis$')"
focus "$ANALYSIS_WID"
shot template-analysis "$ANALYSIS_WID"
keys alt+f c
dialog="$(wait_window 'Save')"
focus "$dialog"
keys ctrl+a
type_text "$WORK/venere.csv"
keys Return
wait_file "$WORK/venere.csv"
sleep 0.3
csv="$WORK/venere.csv"
cp "$csv" "$E2E_ART/venere.csv"
cr=$'\r'
grep -q "^Template,Venere 1592$cr\$" "$csv" || fail "the CSV does not name the template"
grep -qF 'https://luteshop.co.uk/venere/' "$csv" || fail "the CSV does not give the template's source"
grep -q "^Template source,.*Seven course lute after Venere" "$csv" \
    || fail "the template's source is not on its own line"
grep -q "^Nut groups,Courses 1–7 at 58.5 cm (list: 59 cm)$cr\$" "$csv" \
    || fail "the CSV does not give the exact 58.5 cm beside the list's 59 cm"
grep -q "^String length (cm),59$cr\$" "$csv" || fail "the list's length is not 59 cm"
grep -q "^Pitch standard a' (Hz),440$cr\$" "$csv" || fail "the template's a' is not 440 Hz"
grep -q "^1,fund\.,2,g',392\.00,58\.5,Gut" "$csv" || fail "course 1 is not a double g' at 58.5 cm"
grep -q "^7,fund\.,1,F,87\.31,58\.5,Gut" "$csv" || fail "course 7 is not F at 58.5 cm"
grep -q "^7,oct\.,1,F,174\.61,58\.5,Gut" "$csv" || fail "course 7 has no octave string at 58.5 cm"
[ "$(grep -c '^[0-9]*,fund\.,[12],' "$csv")" -eq 7 ] || fail "not 7 courses in the table"
grep -q "^Strings,14$cr\$" "$csv" || fail "the table does not count the template's 14 strings"
grep -E 'ERROR: (Address|Leak|Undefined)Sanitizer|runtime error' "$E2E_ART/program.log" && fail "sanitizer report"
echo "template: all steps passed; screenshots in $E2E_ART"
