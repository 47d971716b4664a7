#!/usr/bin/env bash
# One day played with the gamepad alone, headless: A on the menu's New Game, A and the stick pulled
# back on the slingshot, the stick steering, the right shoulder's e-boost, A on Collect, the d-pad
# to a card and A to buy it, the d-pad to Launch and A: the next day waits on the band.
set -euo pipefail
bin="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

cat > "$work/day.txt" <<'SCRIPT'
wait 60
pad-button a down
wait 1
pad-button a up
wait 5
# One e-boost owned from the start, so that the day can use one (the record, not the pad).
set eBoost 1
set launch.eBoostThisRound 1
pad-button a down
pad-axis left-y -1
wait 10
dump pulled.json
pad-button a up
pad-axis left-y 0
wait 40
dump flying.json
pad-axis left-x 1
wait 20
pad-axis left-x 0
dump steered.json
wait 60
pad-button right-shoulder down
wait 1
pad-button right-shoulder up
wait 1
dump boosted.json
wait 3000
dump landed.json
pad-button a down
wait 1
pad-button a up
wait 120
dump shop.json
pad-button dpad-up down
wait 1
pad-button dpad-up up
wait 1
pad-button a down
wait 1
pad-button a up
wait 2
dump bought.json
pad-button dpad-down down
wait 1
pad-button dpad-down up
pad-button a down
wait 1
pad-button a up
wait 60
dump nextday.json
quit
SCRIPT

(cd "$work" && "$bin" --headless --seed 7 --save-dir "$work/save" --script "$work/day.txt")

python3 - "$work" <<'PY'
import json, os, sys
work = sys.argv[1]
def load(name): return json.load(open(os.path.join(work, name)))
def cams(d): return [c["name"] for c in d["cameras"]]

pulled = load("pulled.json")
assert pulled["launch"]["isPressed"] is True, pulled["launch"]
# Straight back by the band's whole reach (38 units below the anchor at 55).
x, y = pulled["mouse"]["position"]
assert abs(x) < 0.01 and abs(y - 17) < 0.05, (x, y)

flying = load("flying.json")
assert flying["launch"]["notLaunched"] is False and flying["mouse"]["position"][1] > 100, flying["mouse"]
steered = load("steered.json")
assert steered["launch"]["currentfuel"] < flying["launch"]["currentfuel"], "steering burns fuel"
assert steered["mouse"]["position"][0] > flying["mouse"]["position"][0] + 1, "and pushes right"

boosted = load("boosted.json")
assert boosted["launch"]["usingEboost"] is True and boosted["launch"]["eBoostThisRound"] == 0, boosted["launch"]
assert boosted["record"]["boostUsedAllTime"] == 1

landed = load("landed.json")
assert landed["launch"]["collecting"] is True, landed["launch"]
assert landed["focus"] == {"object": "collectButton", "ring": True}, landed["focus"]
earned = landed["record"]["money"]
assert earned > 100, earned

shop = load("shop.json")
assert cams(shop) == ["UpgradeCam"], cams(shop)
assert shop["focus"]["object"] == "LaunchButton", shop["focus"]

bought = load("bought.json")
assert bought["focus"]["object"] == "GogglesItem", bought["focus"]
assert bought["record"]["googles"] == 1, bought["record"]["googles"]
assert bought["record"]["money"] == earned - 100, (earned, bought["record"]["money"])

nextday = load("nextday.json")
assert nextday["record"]["days"] == 2, nextday["record"]["days"]
assert "MainCam" in cams(nextday), cams(nextday)
launch = nextday["launch"]
assert launch["notLaunched"] and not launch["startedLaunch"] and not launch["collecting"], launch
assert nextday["focus"] == {"object": None, "ring": False}, nextday["focus"]
print("gamepad e2e: ok")
PY
