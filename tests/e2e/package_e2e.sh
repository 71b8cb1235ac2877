#!/usr/bin/env bash
# The Debian package, installed for every user: built with CPack, installed
# into the system, started by a user who may not write to the program's
# folder, and removed again. Needs root (it installs); exits 77 otherwise.
#   package_e2e.sh <build folder>
set -euo pipefail
BUILD_DIR="$(cd "$1" && pwd)"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/lib.sh"

if [ "$(id -u)" -ne 0 ]; then
    echo "installing a package needs root: skipped"
    exit 77
fi
for tool in cpack dpkg-deb dpkg-shlibdeps file desktop-file-validate runuser xprop; do
    command -v "$tool" >/dev/null || fail "$tool is missing (bash scripts/deps.sh test)"
done
if dpkg-query -W -f='${Status}' mirravo32 2>/dev/null | grep -q 'install ok installed'; then
    fail "mirravo32 is already installed on this system; remove it first"
fi

WORK="$(mktemp -d)"
chmod 755 "$WORK" # the test user's homes are inside
INSTALLED=""
cleanup() {
    stop_display
    if [ -n "$INSTALLED" ]; then
        rm -f /usr/lib/mirravo32/pelloq32.ini
        DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq -o DPkg::Lock::Timeout=120 mirravo32 \
            >/dev/null 2>&1 || dpkg -r mirravo32 >/dev/null 2>&1 || true
    fi
    rm -rf "$WORK"
}
trap cleanup EXIT

step "a moved install prefix keeps its link to the program"
cmake --install "$BUILD_DIR" --prefix "$WORK/prefix" >"$E2E_ART/install.log" 2>&1 || fail "install failed"
link="$(readlink "$WORK/prefix/bin/mirravo32")"
case "$link" in /*) fail "the link on the PATH is absolute: $link" ;; esac
mv "$WORK/prefix" "$WORK/moved"
[ -x "$(readlink -e "$WORK/moved/bin/mirravo32")" ] || fail "the link is broken after a move"
grep -qx 'Exec=mirravo32' "$WORK/moved/share/applications/mirravo32.desktop" ||
    fail "the desktop entry does not start the program from the PATH"

step "cpack builds the package"
(cd "$BUILD_DIR" && cpack -G DEB -B "$WORK/package") >"$E2E_ART/cpack.log" 2>&1 ||
    { cat "$E2E_ART/cpack.log"; fail "cpack failed"; }
DEB="$(ls "$WORK"/package/mirravo32_*.deb)"
dpkg-deb -c "$DEB" >"$E2E_ART/package-contents.txt"
depends="$(dpkg-deb -f "$DEB" Depends)"
echo "   Depends: $depends"
for dep in libqt6widgets6 libqt6printsupport6 libqt6charts6 libqt6svg6 libc6 libpulse0; do
    grep -q "$dep" <<<"$depends" || fail "the package does not depend on $dep"
done
grep -q ' ./usr/bin/mirravo32 -> \.\./lib/' "$E2E_ART/package-contents.txt" ||
    fail "no relative link /usr/bin/mirravo32 in the package"
grep -q ' ./usr/lib/mirravo32/libmirravo32_workbench.so$' "$E2E_ART/package-contents.txt" ||
    fail "the string analysis module is not in the package"
grep -q ' ./usr/lib/mirravo32/libmirravo32_print.so$' "$E2E_ART/package-contents.txt" ||
    fail "the printing module is not in the package"

step "the package installs for every user"
INSTALLED=1
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq -o DPkg::Lock::Timeout=120 "$DEB" \
    >"$E2E_ART/apt-install.log" 2>&1 || { cat "$E2E_ART/apt-install.log"; fail "apt-get install failed"; }
APP_DIR="$(dirname "$(readlink -e /usr/bin/mirravo32)")"
case "$APP_DIR" in /usr/lib*) ;; *) fail "the program is not under /usr/lib: $APP_DIR" ;; esac
for f in mirravo32 vardune.ttf vardune-LICENSE.txt Vardune.hlp; do
    [ -e "$APP_DIR/$f" ] || fail "$f not installed"
done
for f in /usr/share/applications/mirravo32.desktop /usr/share/icons/hicolor/scalable/apps/mirravo32.svg \
         /usr/share/icons/hicolor/128x128/apps/mirravo32.png; do
    [ -f "$f" ] || fail "$f not installed"
done
hints="$(desktop-file-validate /usr/share/applications/mirravo32.desktop 2>&1)" ||
    fail "invalid desktop entry: $hints"
[ -z "$hints" ] || fail "desktop-file-validate: $hints"

start_display
# The user's own home with an empty configuration; the user may not write to
# the program's folder.
new_home() {
    local home
    home="$(mktemp -d "$WORK/home.XXXXXX")"
    mkdir -p "$home/Documents" "$home/run"
    chmod 700 "$home/run"
    chown -R nobody: "$home"
    echo "$home"
}
start_as_user() { # home
    (cd "$1" && exec runuser -u nobody -- env -i HOME="$1" PATH=/usr/bin:/bin DISPLAY="$DISPLAY" \
        XDG_RUNTIME_DIR="$1/run" LANG=C.UTF-8 /usr/bin/mirravo32) >>"$E2E_ART/program.log" 2>&1 &
    APP_PID=$!
}
# No window of the program is a dialog: a message box ("invalid entry") has
# the program's title too, but it is a dialog.
expect_no_box() {
    local wid type
    for wid in $(xdotool search --onlyvisible --name '^Mirravo32' 2>/dev/null); do
        type="$(xprop -id "$wid" _NET_WM_WINDOW_TYPE)"
        if grep -q _NET_WM_WINDOW_TYPE_DIALOG <<<"$type"; then
            fail "a box is open: window $wid is $type"
        fi
    done
}
exit_program() { # main window
    focus "$1"
    keys alt+f x
    for _ in $(seq 50); do kill -0 "$APP_PID" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$APP_PID" 2>/dev/null && fail "the program did not exit"
    wait "$APP_PID" || fail "the program exited with an error"
    APP_PID=""
}
runuser -u nobody -- test -w "$APP_DIR" && fail "the test user may write to $APP_DIR"

step "a user's first start: no error, the settings in the user's configuration folder"
HOME1="$(new_home)"
CONFIG1="$HOME1/.config/Vardune/Mirravo32/pelloq32.ini"
start_as_user "$HOME1"
MAIN_WID="$(wait_window '^Mirravo32$')"
sleep 1
expect_no_box
wait_file "$CONFIG1"
[ "$(stat -c %s "$CONFIG1")" -eq 99 ] || fail "the user's settings file is not 99 bytes"
[ "$(stat -c %U "$CONFIG1")" = nobody ] || fail "the settings file is not the user's"
[ -e "$APP_DIR/pelloq32.ini" ] && fail "a settings file appeared beside the program"
focus "$MAIN_WID"
shot package-main-window "$MAIN_WID"

step "the user's settings are kept: Ctrl+H writes the hints switch"
keys ctrl+h
hints_line() { tail -c 3 "$CONFIG1" | tr -d '\r\n'; }
for _ in $(seq 50); do [ "$(hints_line)" = 0 ] && break; sleep 0.1; done
[ "$(hints_line)" = 0 ] || fail "the hints switch was not saved in the user's file"
expect_no_box

step "the string-set dialogs start in the user's documents"
keys F2
LIST_WID="$(wait_window '^Mirravo32 List view$')"
focus "$LIST_WID"
keys ctrl+s
DIALOG_WID="$(wait_window 'Save')"
focus "$DIALOG_WID"
keys ctrl+a
type_text "mine"
keys Return
wait_file "$HOME1/Documents/mine.set"
[ "$(stat -c %s "$HOME1/Documents/mine.set")" -eq 1624 ] || fail "the set is not 1624 bytes"
exit_program "$MAIN_WID"

step "a settings file beside the program seeds a new user's"
printf '1.4\r\n1.12\r\n1.81\r\n1.3\r\n1.36\r\n1.36\r\nGut\r\nNylon\r\nPVF\r\nNylgut\r\nSilk\r\nSteel\r\n1\r\n' \
    >"$APP_DIR/pelloq32.ini"
HOME2="$(new_home)"
start_as_user "$HOME2"
MAIN_WID="$(wait_window '^Mirravo32$')"
sleep 1
expect_no_box
wait_file "$HOME2/.config/Vardune/Mirravo32/pelloq32.ini"
cmp "$APP_DIR/pelloq32.ini" "$HOME2/.config/Vardune/Mirravo32/pelloq32.ini" ||
    fail "the user's settings are not the program folder's copy"
exit_program "$MAIN_WID"
rm -f "$APP_DIR/pelloq32.ini"

step "the package is removed"
DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq -o DPkg::Lock::Timeout=120 mirravo32 \
    >"$E2E_ART/apt-remove.log" 2>&1 || { cat "$E2E_ART/apt-remove.log"; fail "apt-get remove failed"; }
INSTALLED=""
[ -e /usr/bin/mirravo32 ] && fail "/usr/bin/mirravo32 is still there"
[ -e "$APP_DIR" ] && fail "$APP_DIR is still there"
echo "package e2e: all steps passed; screenshots in $E2E_ART"
