#!/usr/bin/env bash
# The whole road round the flight, headless: the loading screen, the menu, the sound button, a new
# game, a landing, home to the menu (next day), continue, Mars with its wipe, the ending and the
# summary, back to the menu; a resize to landscape; and the sound choice surviving a restart.
set -euo pipefail
bin="$1"
here="$2"
source "$here/lib/e2e.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

script_launch -3 12 > "$work/launch.inc"
{
  echo "wait 1"; echo "dump loading.json"
  echo "wait 59"; echo "dump menu.json"
  echo "click SoundButton"; echo "wait 1"; echo "dump muted.json"
  echo "click SoundButton"; echo "wait 1"; echo "dump unmuted.json"
  echo "click btnNewGame"; echo "wait 5"
  cat "$work/launch.inc"
  echo "wait 2400"; echo "click collectButton"; echo "wait 5"
  echo "set days 5"; echo "click HomeButton"; echo "wait 2"; echo "dump home.json"
  echo "click btnContinueGame"; echo "wait 5"
  cat "$work/launch.inc"
  echo "wait 30"; echo "place-mouse 0 14470 0 600"; echo "wait 30"; echo "dump wipe.json"
  echo "wait 1440"; echo "dump summary.json"
  echo "click SummaryButton"; echo "wait 2"; echo "dump end.json"
  echo "resize 1136 640"; echo "wait 2"; echo "dump landscape.json"
  echo "click SoundButton"; echo "wait 1"; echo "quit"
} > "$work/first.txt"
printf 'wait 60\ndump restart.json\n' > "$work/second.txt"

(cd "$work" && "$bin" --headless --seed 5 --save-dir "$work/save" --script "$work/first.txt" 2>/dev/null)
(cd "$work" && "$bin" --headless --seed 5 --save-dir "$work/save" --script "$work/second.txt" 2>/dev/null)

python3 - "$work" <<'PY'
import json, os, sys
w = sys.argv[1]
d = lambda n: json.load(open(os.path.join(w, n + ".json")))
cams = lambda j: [c["name"] for c in j["cameras"]]
obj = lambda j, n: {k: v for k, v in j["objects"][n].items() if k in ("shown", "usable")}

loading = d("loading")
assert loading["scene"] == "Loading" and loading["loading"] == {"progress": 0, "text": "0%"}, loading.get("loading")
menu = d("menu")
assert menu["scene"] == "Game" and cams(menu) == ["MainMenuCamera"], cams(menu)
assert obj(menu, "btnNewGame") == {"shown": True, "usable": True}
assert obj(menu, "btnContinueGame")["shown"] is False, "a fresh installation offers no continue"
assert menu["audio"]["loop"] is True and menu["audio"]["paused"] is False
for name, c in menu["canvases"].items():
    assert c == {"mode": "expand", "reference": [640, 1136]}, (name, c)

muted, unmuted = d("muted"), d("unmuted")
assert muted["record"]["sound"] is False and muted["audio"]["paused"] is True
assert obj(muted, "soundOff")["shown"] and not obj(muted, "soundOn")["shown"]
assert muted["store"]["Sound"] == "False" and unmuted["store"]["Sound"] == "True"
assert unmuted["record"]["sound"] is True and unmuted["audio"]["paused"] is False

home = d("home")
assert home["record"]["days"] == 6, home["record"]["days"]
assert cams(home) == ["MainMenuCamera"]
assert obj(home, "btnContinueGame") == {"shown": True, "usable": True}
assert obj(home, "btnNewGame")["usable"] is True

wipe = d("wipe")
assert cams(wipe) == ["MainCam", "GameCompleteCamera"], cams(wipe)
wp = wipe["cameras"][0]["wipe"]
assert wp["from"] == "MainCam" and wp["to"] == "GameCompleteCamera" and 0 < wp["progress"] < 1, wp
assert "Game Won!" in wipe["log"] and "Reached The Moon" not in wipe["log"]
scores = [r["key"] for r in wipe["services"]["reports"] if r["kind"] == "score" and r["key"] != "MaxTimeInAir"]
assert scores == ["DaysToComplete", "MaxCash", "TotalCoins", "TotalPlatforms"], scores
uploaded = [l[22:] for l in wipe["log"] if l.startswith("Successfully uploaded ") and "MaxTimeInAir" not in l]
assert uploaded == scores, uploaded
assert "TenDays" in [r["key"] for r in wipe["services"]["reports"] if r["kind"] == "achievement"]

summary = d("summary")
assert cams(summary) == ["GameCompleteCamera"]
assert obj(summary, "gameCompleteSummary")["shown"] is True
assert summary["texts"]["totalDaysText"]["text"] == "6"
assert summary["texts"]["totalCashText"]["text"].startswith("$")
assert summary["record"]["days"] == 1, "the game was cleared behind the ending"

end = d("end")
assert cams(end) == ["MainMenuCamera"]
assert obj(end, "btnNewGame")["usable"] is True
assert obj(end, "btnContinueGame") == {"shown": False, "usable": False}
assert obj(end, "gameCompleteSummary")["shown"] is False

land = d("landscape")
assert land["canvases"]["MainUI"]["mode"] == "matchWidthOrHeight", land["canvases"]
# Every screen of the game follows the window's shape, each laid out for it.
assert land["canvases"]["MainMenuUI"]["mode"] == "matchWidthOrHeight", land["canvases"]

restart = d("restart")
assert restart["scene"] == "Game" and restart["record"]["sound"] is False
assert restart["audio"]["paused"] is True and obj(restart, "soundOff")["shown"]
print("ending e2e: ok")
PY
