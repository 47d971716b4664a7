#!/usr/bin/env bash
# Two days with purchases, quit, and a second run on the same save folder: the second run starts
# with the same record, item levels and prices as the first one left.
set -euo pipefail
bin="$1"
here="$2"
source "$here/lib/e2e.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

{ script_launch -3 12; printf 'wait 2400\nclick collectButton\nwait 5\n'; } > "$work/day.inc"
{
  script_new_game 1
  echo "set money 120"
  cat "$work/day.inc"
  echo "click BandItem"; echo "wait 2"
  echo "click FuelItem"; echo "wait 2"
  echo "click LaunchButton"; echo "wait 5"
  cat "$work/day.inc"
  echo "click BandItem"; echo "wait 2"
  echo "click CheeseItem"; echo "wait 2"
  echo "dump first.json"
  echo "quit"
} > "$work/first.txt"
printf 'wait 60\nclick btnContinueGame\nwait 2\ndump second.json\n' > "$work/second.txt"

(cd "$work" && "$bin" --headless --seed 11 --save-dir "$work/save" --script "$work/first.txt")
(cd "$work" && "$bin" --headless --seed 12 --save-dir "$work/save" --script "$work/second.txt")

python3 - "$work" <<'PY'
import json, os, sys
w = sys.argv[1]
a = json.load(open(os.path.join(w, "first.json")))
b = json.load(open(os.path.join(w, "second.json")))
ra, rb = a["record"], b["record"]
assert ra["days"] == 2, ra["days"]
assert ra["bandLevel"] == 3, ra["bandLevel"]
assert ra["cheeseLevel"] == 1 and ra["fuelPack"] > 0
# The round's cash is not saved; every other field comes back as it was at quit.
for k, v in ra.items():
    if k == "moneyCollectedThisRound":
        continue
    assert rb[k] == v, (k, v, rb[k])
shop_a = {i["object"]: i for i in a["shop"]}
shop_b = {i["object"]: i for i in b["shop"]}
for name, item in shop_a.items():
    for key in ("count", "cost", "price", "IsUnlocked"):
        assert shop_b[name][key] == item[key], (name, key, item[key], shop_b[name][key])
    # A purchase writes "% Str", the refresh at start "% str": the same level either way.
    assert shop_b[name]["level"].lower() == item["level"].lower(), name
assert shop_a["BandItem"]["count"] == 2 and shop_a["FuelItem"]["count"] == 1
assert a["store"]["BandItem"] == 2 and a["store"]["BandItemIsUnlocked"] == 1
print("days e2e: ok, money %.2f after two days" % ra["money"])
PY
