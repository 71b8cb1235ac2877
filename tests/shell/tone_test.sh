#!/usr/bin/env bash
# The real tone: a private PulseAudio server with a null sink records what
# play_tone sounds; the recorded pitch must be 1193181 / (1193181 div f).
# Without pulseaudio installed the test is skipped (exit 77).
set -euo pipefail
play_tone="$1"
command -v pulseaudio >/dev/null && command -v parecord >/dev/null || exit 77
work="$(mktemp -d)"
export XDG_RUNTIME_DIR="$work/xdg" HOME="$work"
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
cleanup() { kill "${rec:-}" 2>/dev/null || true; pulseaudio --kill 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
pulseaudio -n --daemonize=yes --exit-idle-time=-1 --system=false --disallow-exit \
    --load=module-native-protocol-unix --load="module-null-sink sink_name=nullsink rate=44100 channels=1" \
    2>/dev/null
for _ in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.05; done
pactl set-default-sink nullsink
parecord -d nullsink.monitor --latency-msec=50 --rate=44100 --channels=1 --format=s16le \
    --file-format=wav "$work/out.wav" &
rec=$!
sleep 0.3
took="$("$play_tone" 440 800)"
sleep 1.5
kill -INT "$rec"; wait "$rec" || true
echo "tone took ${took} ms"
[ "$took" -ge 795 ] && [ "$took" -lt 1200 ] || { echo "wrong duration"; exit 1; }
/usr/bin/python3 - "$work/out.wav" <<'PY'
import sys, wave, struct
w = wave.open(sys.argv[1])
rate = w.getframerate()
data = struct.unpack('<%dh' % w.getnframes(), w.readframes(w.getnframes()))
loud = [i for i, s in enumerate(data) if abs(s) > 1000]
if not loud:
    sys.exit("silence recorded")
seg = data[loud[0]:loud[-1]]
ups = [i for i in range(1, len(seg)) if seg[i - 1] < 0 <= seg[i]]
periods = [b - a for a, b in zip(ups, ups[1:])]
# A busy machine can drop a few samples of the recording: measure over the
# longest stretch of whole, regular periods.
typical = sorted(periods)[len(periods) // 2]
runs, run = [], []
for p in periods:
    if 0.9 * typical <= p <= 1.1 * typical:
        run.append(p)
    else:
        runs.append(run)
        run = []
runs.append(run)
best = max(runs, key=len)
freq = len(best) * rate / sum(best)
length = len(seg) / rate
expected = 1193181 / (1193181 // 440)
print("recorded %.2f Hz for %.2f s, expected %.2f Hz" % (freq, length, expected))
# The server may start the stream a little late on a loaded machine (0.68 s
# of 0.8 s seen while other tests ran): the tone must sound for most of its
# time, never stall after its start, and stop.
if abs(freq - expected) > 0.5 or not (0.6 < length < 0.9):
    sys.exit(1)
PY
