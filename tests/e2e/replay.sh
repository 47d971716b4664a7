#!/usr/bin/env bash
# Every run leaves a recording in the save folder's replays/, and a replay of it runs the same game:
# a scripted ten-day run with purchases, steering by keys, the gamepad and touches, a resize, a pause and the
# settings replays to a dump identical byte for byte, from a recording under 100 KB, at the
# headless speed. A recording of another version, or one that is damaged or truncated, is refused
# with exit code 2; the newest 20 recordings are kept; a bug report packs the last run; and the
# ghost of the best flight changes nothing in the dump.
set -euo pipefail
bin="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"

day() {  # one day's flight with some steering, the report, a purchase, and the next day's launch
  cat <<SCRIPT
pointer-down w:0 54.5
wait 1
pointer-move w:$1 12
wait 3
pointer-up w:$1 12
wait 90
key-down left
wait 20
key-up left
pad-axis left-x 0.6
wait 15
pad-axis left-x 0
pad-button x down
wait 1
pad-button x up
touch-begin 3 500 600
wait 10
touch-move 3 500 300
wait 1
touch-end 3 500 300
wait 3600
click collectButton
wait 5
click BandItem
wait 2
click FuelItem
wait 2
click LaunchButton
wait 5
SCRIPT
}
{
  echo "wait 60"
  echo "click btnNewGame"
  echo "wait 1"
  echo "set money 40"
  for d in 1 2 3 4 5 6 7 8 9 10; do
    day "-$((d % 3 + 2))"
    case $d in
      3) echo "resize 1136 640"; echo "wait 30"; echo "resize 640 1136"; echo "wait 3" ;;
      # Losing the focus or the app going away pauses the game until the player resumes it.
      5) echo "focus-lost"; echo "wait 20"; echo "focus-gained"; echo "wait 2"; echo "click ResumeButton"; echo "wait 2" ;;
      6) echo "pause"; echo "wait 5"; echo "resume"; echo "wait 2"; echo "click ResumeButton"; echo "wait 2" ;;
      7) echo "key-down escape"; echo "wait 1"; echo "key-up escape"; echo "wait 2"; echo "click SettingsButton"
         echo "wait 2"; echo "set-slider MusicVolume 40"; echo "wait 2"; echo "click SettingsBackButton"; echo "wait 2"
         echo "click ResumeButton"; echo "wait 2" ;;
    esac
  done
  echo "dump recorded.json"
} > ten-days.txt

now() { python3 -c 'import time; print(time.monotonic())'; }
start=$(now)
"$bin" --headless --seed 21 --save-dir save --script ten-days.txt 2>/dev/null
recorded_s=$(python3 -c "import sys; print(round($(now) - $start, 2))")
rec=$(ls save/replays/run-*.rec)
size=$(stat -c %s "$rec")
[ "$size" -lt 102400 ] || { echo "FAIL: a ten-day recording is $size bytes"; exit 1; }

start=$(now)
"$bin" --replay "$rec" --headless --dump replayed.json 2>err.txt
replayed_s=$(python3 -c "import sys; print(round($(now) - $start, 2))")
cmp recorded.json replayed.json || { echo "FAIL: the replay's dump differs"; diff <(tr , '\n' <recorded.json) <(tr , '\n' <replayed.json) | head; exit 1; }
grep -q "replayed .* frames of a run recorded headless" err.txt || { echo "FAIL: no replay summary: $(cat err.txt)"; exit 1; }
python3 - recorded.json <<'PY'
import json, sys
d = json.load(open(sys.argv[1]))
r = d["record"]
# Ten days flown and paid, purchases made, the settings changed on day 7.
assert r["days"] == 11, r["days"]
assert r["bandLevel"] > 3 and r["totalFlightTime"] > 100, (r["bandLevel"], r["totalFlightTime"])
assert d["settings"]["music"] == 40, d["settings"]
PY
# The replay runs the same frames as the run did, at the same speed (give or take the machine's load).
python3 -c "import sys; r, p = float(sys.argv[1]), float(sys.argv[2]); assert p < 2 * r + 1, (r, p)" \
  "$recorded_s" "$replayed_s" || { echo "FAIL: recorded in ${recorded_s}s, replayed in ${replayed_s}s"; exit 1; }
# A replay writes nothing beside the save: still one recording, and the save as the run left it.
[ "$(ls save/replays/run-*.rec | wc -l)" = 1 ] || { echo "FAIL: a replay was recorded"; exit 1; }

# Refusals: exit code 2 and a message that says why; nothing replayed.
fails=0
expect() {  # expect TEXT FILE
  if "$bin" --replay "$2" --headless --dump never.json >out.txt 2>err.txt; then code=0; else code=$?; fi
  if [ "$code" != 2 ] || ! grep -qF -- "$1" err.txt || [ -e never.json ]; then
    echo "FAIL: --replay $2 -> exit $code (wanted 2 with '$1'): $(head -c 300 err.txt)"
    fails=$((fails + 1))
  fi
}
python3 - "$rec" other.rec <<'PY'
import struct, sys, zlib
data = open(sys.argv[1], "rb").read()
length, crc = struct.unpack_from("<II", data, 8)
payload = data[16:16 + length]
n = payload[0]  # the version's length (one byte for a short text)
other = b"0.0.1-other"
payload = bytes([len(other)]) + other + payload[1 + n:]
out = data[:8] + struct.pack("<II", len(payload), zlib.crc32(payload)) + payload + data[16 + length:]
open(sys.argv[2], "wb").write(out)
PY
expect "made by version 0.0.1-other" other.rec
head -c $((size - 3)) "$rec" > truncated.rec
expect "cut off" truncated.rec
head -c 12 "$rec" > header-only.rec
expect "cut off" header-only.rec
python3 -c "import sys; d = bytearray(open(sys.argv[1], 'rb').read()); d[len(d) // 2] ^= 0x40; open('damaged.rec', 'wb').write(d)" "$rec"
expect "damaged" damaged.rec
printf 'wait 1\n' > not-a-recording.rec
expect "not a recording" not-a-recording.rec
: > empty.rec
expect "not a recording" empty.rec
mkdir folder.rec
expect "not a file" folder.rec
expect "no such file" missing.rec
truncate -s 300M huge.rec
expect "limited to" huge.rec
for args in "--replay" "--replay $rec --seed 3" "--dump x.json --headless --script ten-days.txt"; do
  # shellcheck disable=SC2086
  if "$bin" $args >/dev/null 2>&1; then code=0; else code=$?; fi
  [ "$code" = 2 ] || { echo "FAIL: tobin $args -> exit $code (wanted 2)"; fails=$((fails + 1)); }
done

# A run cut off (killed) leaves whole blocks: it replays up to where it stopped.
printf 'wait 60\nclick btnNewGame\nwait 700\nprobe-kill-frame 900\nwait 1000\n' > killed.txt
( "$bin" --headless --seed 4 --save-dir killed --script killed.txt >/dev/null 2>&1 ) 2>/dev/null || true
"$bin" --replay killed/replays/run-*.rec --headless 2>err.txt || { echo "FAIL: a cut-off run: $(cat err.txt)"; fails=$((fails + 1)); }
grep -q "without its end" err.txt || { echo "FAIL: a cut-off run is not said to be: $(cat err.txt)"; fails=$((fails + 1)); }

# The newest 20 recordings stay.
printf 'wait 2\n' > short.txt
for i in $(seq 1 23); do "$bin" --headless --save-dir many --script short.txt 2>/dev/null; done
[ "$(ls many/replays/run-*.rec | wc -l)" = 20 ] || { echo "FAIL: $(ls many/replays | wc -l) recordings kept"; fails=$((fails + 1)); }

# A bug report: the last run's recording, the save, the settings and the log, in one archive.
report=$("$bin" --report-bug --save-dir save 2>/dev/null)
case "$report" in "$work"/save/bug-report-*.tar|save/bug-report-*.tar) ;; *) echo "FAIL: report at '$report'"; fails=$((fails + 1)) ;; esac
tar -tf "$report" | sort > listed.txt
for f in README.txt "$(basename "$rec")" save.db store.txt settings.txt log.txt; do
  grep -qx "$f" listed.txt || { echo "FAIL: the report has no $f: $(tr '\n' ' ' <listed.txt)"; fails=$((fails + 1)); }
done
mkdir unpacked && tar -xf "$report" -C unpacked
cmp unpacked/"$(basename "$rec")" "$rec" || { echo "FAIL: the report's recording differs"; fails=$((fails + 1)); }
grep -q "SettingsMusicVolume = 40" unpacked/settings.txt || { echo "FAIL: settings.txt: $(cat unpacked/settings.txt)"; fails=$((fails + 1)); }
"$bin" --replay unpacked/"$(basename "$rec")" --headless --dump from-report.json 2>/dev/null
cmp recorded.json from-report.json || { echo "FAIL: the report's recording replays otherwise"; fails=$((fails + 1)); }
if "$bin" --report-bug --save-dir nothing-here >/dev/null 2>&1; then
  echo "FAIL: a report of nothing"; fails=$((fails + 1))
fi

# The ghost: the second flight shows the first one's ghost (a faint mouse drawn on the screen), and
# whether it is on or off, the dump is the same but for the switch itself.
ghost_run() {  # ghost_run NAME [SWITCH]: two days; the second flight's screenshot and dump
  {
    echo "wait 60"; echo "click btnNewGame"; echo "wait 1"
    # Both open the settings, so that both run the same frames; one switches the ghost off.
    echo "key-down escape"; echo "wait 1"; echo "key-up escape"; echo "wait 2"; echo "click SettingsButton"
    echo "wait 2"; [ -n "${2:-}" ] && echo "click GhostButton"; echo "wait 2"; echo "click SettingsBackButton"
    echo "wait 2"; echo "click ResumeButton"; echo "wait 2"
    printf 'pointer-down w:0 54.5\nwait 1\npointer-move w:-3 12\nwait 3\npointer-up w:-3 12\nwait 2400\n'
    printf 'click collectButton\nwait 5\nclick LaunchButton\nwait 5\n'
    printf 'pointer-down w:0 54.5\nwait 1\npointer-move w:-2 14\nwait 3\npointer-up w:-2 14\nwait 250\n'
    echo "screenshot $1.png"; echo "dump $1.json"
  } > "$1.txt"
  "$bin" --headless --seed 11 --save-dir "$1-save" --script "$1.txt" 2>/dev/null
}
ghost_run ghost-on
ghost_run ghost-off off
python3 - ghost-on.json ghost-off.json <<'PY'
import json, sys
on, off = (json.load(open(p)) for p in sys.argv[1:])
assert off["store"].pop("SettingsGhost") == 0 and "SettingsGhost" not in on["store"]
assert off["texts"].pop("GhostButtonLabel")["text"] == "Ghost: Off"
assert on["texts"].pop("GhostButtonLabel")["text"] == "Ghost: On"
assert on == off, "the ghost changed the dump"
PY
cmp -s ghost-on.png ghost-off.png && { echo "FAIL: no ghost on the screen"; fails=$((fails + 1)); }

[ "$fails" = 0 ] || exit 1
echo "replay e2e: ok; ten days recorded in $size bytes (${recorded_s}s), replayed in ${replayed_s}s"
