#!/usr/bin/env bash
# The windows' frames under a real window manager: outer sizes (frame and
# title bar included), the boxes the window manager offers, and where the
# dialogs are placed.
#   run_frames.sh <build folder>
set -euo pipefail
BUILD_DIR="$(cd "$1" && pwd)"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/lib.sh"
trap stop_display EXIT

start_display
install_program
SCREEN_W=1280
SCREEN_H=1024

# Prints "x y w h" of the window's frame: the client plus the frame extents.
outer_geometry() {
    local info ext l r t b x y w h
    info="$(xwininfo -id "$1")"
    x="$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")"
    y="$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")"
    w="$(sed -n 's/.*Width: *//p' <<<"$info")"
    h="$(sed -n 's/.*Height: *//p' <<<"$info")"
    ext="$(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ' ')"
    [ -n "$ext" ] || fail "the window manager gave no frame extents"
    IFS=, read -r l r t b <<<"$ext"
    echo "$((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))"
}

expect_outer() { # window name width height [centred|x,y]
    local geo x y w h
    geo="$(outer_geometry "$1")"
    read -r x y w h <<<"$geo"
    echo "   $2: frame at $x,$y, outer $w x $h"
    [ "$w" -eq "$3" ] && [ "$h" -eq "$4" ] || fail "$2 is $w x $h outside, not $3 x $4"
    case "${5:-}" in
    centred)
        local dx=$(( (x + w / 2) - SCREEN_W / 2 )) dy=$(( (y + h / 2) - SCREEN_H / 2 ))
        [ "${dx#-}" -le 2 ] && [ "${dy#-}" -le 2 ] || fail "$2 is not centred (off by $dx,$dy)"
        ;;
    *,*)
        [ "$x,$y" = "$5" ] || fail "$2 is at $x,$y, not at $5"
        ;;
    esac
}

# Closes a dialog by its close box, as the window manager does on Alt+F4.
close_window() {
    focus "$1"
    keys alt+F4
    for _ in $(seq 50); do
        xdotool search --onlyvisible --name '.' 2>/dev/null | grep -q "^$1\$" || return 0
        sleep 0.1
    done
    fail "window $1 did not close"
}

allowed_actions() {
    xprop -id "$1" _NET_WM_ALLOWED_ACTIONS
}

step "the main window: a minimise box, no maximise box, no resizing"
start_program
focus "$MAIN_WID"
sleep 0.3
actions="$(allowed_actions "$MAIN_WID")"
grep -q _NET_WM_ACTION_MINIMIZE <<<"$actions" || fail "the main window cannot be minimised"
grep -q _NET_WM_ACTION_MAXIMIZE <<<"$actions" && fail "the main window offers maximise"
grep -q _NET_WM_ACTION_RESIZE <<<"$actions" && fail "the main window can be resized"

step "the list window: 804 x 493 outside, fixed border, centred"
keys F2
LIST_WID="$(wait_window '^Mirravo32 List view$')"
focus "$LIST_WID"
sleep 0.5
expect_outer "$LIST_WID" "list window" 804 493 centred
actions="$(allowed_actions "$LIST_WID")"
grep -q _NET_WM_ACTION_MAXIMIZE <<<"$actions" && fail "the list window offers maximise"
grep -q _NET_WM_ACTION_RESIZE <<<"$actions" && fail "the list window can be resized"
shot frames-list "$LIST_WID"

step "the density dialog: 312 x 251 outside, centred"
focus "$MAIN_WID"
keys alt+v d
DENS_WID="$(xdotool search --sync --onlyvisible --name '^Mirravo32$' | grep -v "^$MAIN_WID\$" | head -1)"
[ -n "$DENS_WID" ] || fail "no density dialog"
sleep 0.5
expect_outer "$DENS_WID" "density dialog" 312 251 centred
shot frames-density "$DENS_WID"
close_window "$DENS_WID"

step "the names dialog: 329 x 161 outside, at 345,269"
focus "$MAIN_WID"
keys alt+v u
UD_WID="$(xdotool search --sync --onlyvisible --name '^Mirravo32$' | grep -v "^$MAIN_WID\$" | head -1)"
sleep 0.5
expect_outer "$UD_WID" "names dialog" 329 161 345,269
shot frames-names "$UD_WID"
close_window "$UD_WID"

step "the about box: 515 x 360 outside, centred"
focus "$MAIN_WID"
keys alt+v Right a
ABOUT_WID="$(wait_window '^about$')"
sleep 0.5
expect_outer "$ABOUT_WID" "about box" 515 360 centred
shot frames-about "$ABOUT_WID"
close_window "$ABOUT_WID"
echo "frames: all steps passed"
