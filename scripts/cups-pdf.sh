#!/usr/bin/env bash
# A private CUPS scheduler on loopback with a PDF queue as the default
# printer, for the printing tests. Browsing is off: nothing goes to the network.
#   cups-pdf.sh start   starts it (or reuses a running one) and makes the queue
#   cups-pdf.sh stop    stops the scheduler this script started
set -euo pipefail
state="${TMPDIR:-/tmp}/mirravo32-cups"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"

case "${1:-start}" in
start)
    mkdir -p "$state"
    if ! lpstat -r 2>/dev/null | grep -q 'is running'; then
        cat > "$state/cupsd.conf" <<'CONF'
LogLevel warn
Listen /run/cups/cups.sock
Listen localhost:631
Browsing No
<Location />
  Order allow,deny
  Allow localhost
</Location>
CONF
        $sudo mkdir -p /run/cups
        # Our own foreground child, so that it ends cleanly when stopped.
        nohup $sudo /usr/sbin/cupsd -f -c "$state/cupsd.conf" >"$state/cupsd.log" 2>&1 &
        echo $! > "$state/cupsd.pid"
        for _ in $(seq 200); do
            lpstat -r 2>/dev/null | grep -q 'is running' && break
            sleep 0.05
        done
    fi
    lpstat -p PDF >/dev/null 2>&1 ||
        $sudo lpadmin -p PDF -E -v cups-pdf:/ -m lsb/usr/cups-pdf/CUPS-PDF_opt.ppd 2>/dev/null
    # Text in the PDF stays readable for pdftotext with this renderer.
    $sudo lpadmin -p PDF -o pdftops-renderer-default=pdftocairo
    $sudo lpadmin -d PDF
    $sudo cupsenable PDF
    $sudo cupsaccept PDF
    # Ready only when the queue is the default printer.
    lpstat -d | grep -q 'destination: PDF$' || { echo "the PDF queue is not the default printer" >&2; exit 1; }
    lpstat -d
    ;;
stop)
    if [ -f "$state/cupsd.pid" ]; then
        $sudo kill "$(cat "$state/cupsd.pid")" 2>/dev/null || true
        rm -f "$state/cupsd.pid"
    fi
    ;;
esac
