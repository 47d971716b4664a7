#!/usr/bin/env bash
# A run in a real window (under a virtual X screen), with the real, uneven frame times of a desktop:
# the player starts a game, launches, steers with a key and resizes the window, then closes it. Its
# recording, replayed headless, leaves the store exactly as the window's run left its save.
set -euo pipefail
bin="$1"
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "replay window e2e: skipped, no $tool (make deps installs it)"; exit 77; }
done
work="$(mktemp -d)"
n=90; while [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
disp=":$n"
Xvfb "$disp" -screen 0 1400x1400x24 >/dev/null 2>&1 & xpid=$!
gpid=""
trap '[ -n "$gpid" ] && kill "$gpid" 2>/dev/null; kill "$xpid" 2>/dev/null; rm -rf "$work"' EXIT
sleep 1
x() { DISPLAY="$disp" xdotool "$@"; }

env -u SDL_VIDEODRIVER DISPLAY="$disp" SDL_AUDIODRIVER=dummy "$bin" --save-dir "$work/save" >"$work/game.log" 2>&1 &
gpid=$!
wid=""
for _ in $(seq 100); do wid=$(x search --pid "$gpid" 2>/dev/null | tail -1 || true); [ -n "$wid" ] && break; sleep 0.1; done
[ -n "$wid" ] || { echo "FAIL: no window: $(tail -3 "$work/game.log")"; exit 1; }
sleep 3                                   # the loading screen
x mousemove --window "$wid" 320 343 click 1   # New Game (window pixels, top left)
sleep 1.5
x mousemove --window "$wid" 320 670 mousedown 1
for y in $(seq 690 20 900); do x mousemove --window "$wid" 320 "$y"; sleep 0.03; done
x mouseup 1                               # the band lets go
sleep 2
x keydown --window "$wid" Left; sleep 0.5; x keyup --window "$wid" Left
x windowsize "$wid" 700 1000
sleep 3
kill -TERM "$gpid"                        # as closing the window: the game saves and stops
wait "$gpid" || { echo "FAIL: the game ended badly: $(tail -3 "$work/game.log")"; exit 1; }
gpid=""

rec=$(ls "$work"/save/replays/run-*.rec)
"$bin" --replay "$rec" --headless --dump "$work/replayed.json" 2>"$work/replay.err" ||
  { echo "FAIL: the replay: $(cat "$work/replay.err")"; exit 1; }
python3 - "$work/replayed.json" "$work/save/save.db" "$work/replay.err" <<'PY'
import json, re, sqlite3, sys
dump = json.load(open(sys.argv[1]))
saved = {k: (n if i else t) for k, i, t, n in sqlite3.connect(sys.argv[2]).execute("SELECT key, is_int, text, number FROM kv")}
assert dump["store"] == saved, [(k, dump["store"].get(k), saved.get(k)) for k in set(saved) | set(dump["store"]) if dump["store"].get(k) != saved.get(k)]
assert dump["launch"]["notLaunched"] is False, "the band was never released"
m = re.search(r"replayed (\d+) frames of a run recorded in a window \(time steps ([\d.]+)-([\d.]+) ms\)", open(sys.argv[3]).read())
assert m, open(sys.argv[3]).read()
frames, shortest, longest = int(m.group(1)), float(m.group(2)), float(m.group(3))
assert frames > 300 and shortest < longest, (frames, shortest, longest)
print("replay window e2e: ok; %d frames, time steps %.1f-%.1f ms, %d store keys as saved" % (frames, shortest, longest, len(saved)))
PY
