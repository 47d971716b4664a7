#!/usr/bin/env bash
# A flight through the item field: the mouse is flown through known coins; after the landing the
# round's cash, the coin and platform totals agree with the hidden items, and the payout uses that
# cash.
set -euo pipefail
bin="$1"
here="$2"
source "$here/lib/e2e.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
run() { (cd "$work" && "$bin" --headless --seed 21 --save-dir "$work/save-$1" --script "$work/$1.txt"); }

# First run: where the field put its first items (the same seed lays the same field).
# A new game rearranges the field, so the dump comes after the same start as the flight's.
{ script_new_game 1; echo "dump field.json"; } > "$work/field.txt"
run field
{ script_new_game; script_launch 0 12; } > "$work/start.inc"

python3 - "$work" <<'PY'
import json, os, sys
w = sys.argv[1]
first = json.load(open(os.path.join(w, "field.json")))["items"]["first"]
lines = open(os.path.join(w, "start.inc")).read().splitlines() + ["wait 30"]
# Carry the mouse up through three coins, one after another.
for x, y in first[:3]:
    lines += ["place-mouse %g %g 0 400" % (x, y - 30), "wait 20"]
lines += ["wait 3000", "dump landed.json"]
open(os.path.join(w, "flight.txt"), "w").write("\n".join(lines) + "\n")
PY
run flight

python3 - "$work/landed.json" "$here/lib" <<'PY'
import json, sys
sys.path.insert(0, sys.argv[2])
from payout import payout
d = json.load(open(sys.argv[1]))
items, rec, L = d["items"], d["record"], d["launch"]
assert L["collecting"], L
coins = ("bronzeCoin", "silverCoin", "goldCoin", "goldBag")
pads = ("extraLargePlatform", "largePlatform", "mediumPlatform", "smallPlatform")
hidden_coins = sum(items[k]["hidden"] for k in coins)
hidden_pads = sum(items[k]["hidden"] for k in pads)
assert hidden_coins >= 3, items
assert rec["totalCoinsCollected"] == hidden_coins, (rec["totalCoinsCollected"], hidden_coins)
assert rec["coinsCollectedAllTime"] == hidden_coins
assert rec["totalPlatformsHit"] == hidden_pads, (rec["totalPlatformsHit"], hidden_pads)
cash = sum(items[k]["hidden"] * items[k]["value"] for k in coins + pads + ("spaceman",))
assert abs(rec["moneyCollectedThisRound"] - cash) < 1e-9, (rec["moneyCollectedThisRound"], cash)
p = payout(d, cash)
assert abs(rec["money"] - p["total"]) < 1e-9, (rec["money"], cash, p)
assert rec["money"] > 0
print("items e2e: ok, %d coins, %d pads, $%.2f collected, $%.2f paid" % (hidden_coins, hidden_pads, cash, rec["money"]))
PY
