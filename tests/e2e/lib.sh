# Helpers of the end-to-end suite: a real X display with a window manager,
# the real program, and xdotool and xclip from outside.
set -euo pipefail

E2E_ART="${E2E_ARTIFACTS:-$(pwd)/e2e-artifacts}"
mkdir -p "$E2E_ART"
step_no=0

fail() {
    local shot="$E2E_ART/failure-$(date +%s).png"
    import -window root "$shot" 2>/dev/null || true
    echo "E2E FAILED: $* (screenshot: $shot)" >&2
    exit 1
}

step() {
    step_no=$((step_no + 1))
    echo "-- step $step_no: $*"
}

start_display() {
    local n
    for n in $(seq 90 120); do
        [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || break
    done
    export DISPLAY=":$n"
    Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    XVFB_PID=$!
    for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done
    xdpyinfo >/dev/null 2>&1 || fail "Xvfb did not start"
    openbox >/dev/null 2>&1 &
    WM_PID=$!
    sleep 0.5
}

stop_display() {
    kill "${APP_PID:-}" 2>/dev/null || true
    kill "${WM_PID:-}" "${XVFB_PID:-}" 2>/dev/null || true
    wait 2>/dev/null || true
}

# The program installed as a user would, into a fresh prefix: its folder
# holds the executable and its files, and a link on the PATH starts it.
install_program() {
    PREFIX="$(mktemp -d)"
    cmake --install "$BUILD_DIR" --prefix "$PREFIX" >"$E2E_ART/install.log" 2>&1 || fail "install failed"
    PROGRAM_DIR="$PREFIX/lib/mirravo32"
    [ -x "$PREFIX/bin/mirravo32" ] || fail "no link on the PATH"
    for f in mirravo32 vardune.ttf vardune-LICENSE.txt Vardune.hlp; do
        [ -e "$PROGRAM_DIR/$f" ] || fail "$f not installed"
    done
    [ -f "$PREFIX/share/applications/mirravo32.desktop" ] || fail "no desktop entry"
}

start_program() {
    # Through the link, from an unrelated working folder.
    (cd /tmp && exec "$PREFIX/bin/mirravo32") >"$E2E_ART/program.log" 2>&1 &
    APP_PID=$!
    MAIN_WID="$(wait_window '^Mirravo32$')"
}

# Waits for a visible window whose title matches; prints its id.
wait_window() {
    local wid=""
    for _ in $(seq 100); do
        wid="$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1 || true)"
        [ -n "$wid" ] && { echo "$wid"; return 0; }
        sleep 0.1
    done
    fail "no window titled $1"
}

wait_gone() {
    for _ in $(seq 100); do
        xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    fail "window $1 did not close"
}

focus() {
    xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus --sync "$1"
    sleep 0.2
}

keys() {
    xdotool key --clearmodifiers --delay 60 "$@"
    sleep 0.3
}

type_text() {
    xdotool type --clearmodifiers --delay 40 "$1"
    sleep 0.2
}

shot() {
    import -window "${2:-root}" "$E2E_ART/$1.png" 2>/dev/null || fail "screenshot $1"
}

wait_file() {
    for _ in $(seq 100); do
        [ -s "$1" ] && return 0
        sleep 0.1
    done
    fail "file $1 was not written"
}
