#!/usr/bin/env bash
# Pause and settings, headless. A flight paused for 600 frames mid-air (by Escape, then by the window
# losing the focus) lands with the same record, flight time and payout as the same flight unpaused;
# while paused nothing moves. Settings survive a restart and leave the record's keys alone.
set -euo pipefail
bin="$1"
here="$2"
source "$here/lib/e2e.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

flight() {  # $1: what to do 60 frames into the flight
script_new_game
script_launch -6 12
cat <<SCRIPT
wait 60
$1
pointer-down 600 600
wait 40
pointer-up 600 600
wait 2400
dump landed.json
SCRIPT
}
# The frame in which Escape is pressed still runs; the pause begins after it.
flight "wait 1" > "$work/plain.txt"
flight "key-down escape
wait 1
key-up escape
dump before.json
wait 300
dump paused.json
click SettingsButton
wait 1
dump psettings.json
key-down escape
wait 1
key-up escape
click ResumeButton
wait 1
focus-lost
wait 300
focus-gained
key-down p
wait 1
key-up p
dump after.json" > "$work/paused.txt"

mkdir -p "$work/a" "$work/b"
(cd "$work/a" && "$bin" --headless --seed 5 --save-dir "$work/a/save" --script "$work/plain.txt")
(cd "$work/b" && "$bin" --headless --seed 5 --save-dir "$work/b/save" --script "$work/paused.txt")

python3 - "$work" <<'PY'
import json, sys
w = sys.argv[1]
load = lambda p: json.load(open(w + "/" + p))
plain, paused = load("a/landed.json"), load("b/landed.json")
before, during, after = load("b/before.json"), load("b/paused.json"), load("b/after.json")

assert during["paused"] is True and before["paused"] is True and after["paused"] is False
assert during["texts"]["PausedTitle"]["shown"] is True
assert not after["texts"]["PausedTitle"]["shown"]
ps = load("b/psettings.json")
assert ps["paused"] and ps["texts"]["SettingsTitle"]["shown"] and not ps["texts"]["PausedTitle"]["shown"]
# Game time, the flight clock and the mouse stood still while paused.
for key in ("time",):
    assert during[key] == before[key], (key, before[key], during[key])
assert during["launch"] == before["launch"], (before["launch"], during["launch"])
assert during["mouse"] == before["mouse"]
assert after["time"] == before["time"] and after["launch"]["currentTime"] == before["launch"]["currentTime"]
assert after["frame"] - before["frame"] > 600

assert plain["launch"]["collecting"] is True
assert plain["record"] == paused["record"], "the paused flight paid differently"
assert plain["launch"] == paused["launch"]
assert plain["mouse"] == paused["mouse"]
for t in ("MoneyTotalText", "timeText", "heightReachedText"):
    assert plain["texts"][t] == paused["texts"][t], t
print("pause e2e: same landing after %.2f s with and without 600 paused frames" % plain["launch"]["currentTime"])
PY

# Settings: changed in the panel, kept over a restart, apart from the record's keys.
cat > "$work/set.txt" <<'SCRIPT'
wait 60
click MenuSettingsButton
wait 1
set-slider MusicVolume 35
set-slider EffectsVolume 140
click FullscreenButton
wait 1
click ResetTutorialsButton
wait 1
dump set.json
click SettingsBackButton
wait 1
dump closed.json
quit
SCRIPT
cat > "$work/reload.txt" <<'SCRIPT'
wait 60
dump reload.json
key-down f11
wait 1
dump f11.json
SCRIPT
mkdir -p "$work/c"
(cd "$work/c" && "$bin" --headless --save-dir "$work/c/save" --script "$work/set.txt" && \
  "$bin" --headless --save-dir "$work/c/save" --script "$work/reload.txt")
python3 - "$work/c" <<'PY'
import json, sys
w = sys.argv[1]
s, r, f = (json.load(open(w + "/" + n)) for n in ("set.json", "reload.json", "f11.json"))
assert s["settings"] == {"music": 35, "effects": 100, "fullscreen": True}, s["settings"]
assert s["texts"]["MusicVolumeValue"]["text"] == "35%"
assert s["texts"]["ResetTutorialsNote"]["shown"] is True
assert r["settings"] == s["settings"], r["settings"]
assert r["paused"] is False
closed = json.load(open(w + "/closed.json"))
assert not closed["texts"]["SettingsTitle"]["shown"] and closed["paused"] is False
assert f["settings"]["fullscreen"] is False
own = {"SettingsMusicVolume", "SettingsEffectsVolume", "SettingsFullscreen"}
assert own <= set(r["store"]), r["store"].keys()
record_keys = set(r["record"]) 
assert not any(k[0].lower() + k[1:] in record_keys for k in own)
print("settings e2e: kept over a restart")
PY
