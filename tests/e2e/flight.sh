#!/usr/bin/env bash
# A whole flight, headless: launch, hold the right half for a while, wait for the landing. The dump
# shows the payout, and its five figures and landing label follow from the dumped flight.
set -euo pipefail
bin="$1"
here="$2"
source "$here/lib/e2e.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

{
  script_new_game
  script_launch -6 12
  cat <<'SCRIPT'
wait 90
pointer-down 600 600
wait 40
pointer-up 600 600
wait 3000
dump landed.json
SCRIPT
} > "$work/flight.txt"

(cd "$work" && "$bin" --headless --seed 3 --save-dir "$work/save" --script "$work/flight.txt")

python3 - "$work/landed.json" "$here/lib" <<'PY'
import json, sys
sys.path.insert(0, sys.argv[2])
from payout import payout
d = json.load(open(sys.argv[1]))
L, rec, texts = d["launch"], d["record"], d["texts"]
assert L["collecting"] is True, L
assert d["mouse"]["atRest"] is True, d["mouse"]

a = d["mouse"]["rotation"]
m = rec["moneyCollectedThisRound"]
p = payout(d, m)
b, c, factor, label, total = p["time"], p["height"], p["landing"], p["label"], p["total"]
assert abs(rec["money"] - total) < 1e-9, (rec["money"], total)
assert abs(rec["totalCashAllDays"] - total) < 1e-9

def money(v): 
    s = "%.2f" % v
    return "$" + (s[1:] if s.startswith("0.") else s)
def factor_text(v):
    return "x" + ("%d" % v if float(v).is_integer() else repr(float(v)))
assert texts["PerfectLandingGameObject"]["text"] == label, (texts["PerfectLandingGameObject"], a)
assert texts["MoneyCollectedText"]["text"] == money(m)
assert texts["HightMultiplierText"]["text"] == factor_text(c), (texts["HightMultiplierText"], c)
assert texts["TimeMultiplierText"]["text"] == factor_text(b), (texts["TimeMultiplierText"], b)
assert texts["LandingTotalText"]["text"] == factor_text(factor)
assert texts["MoneyTotalText"]["text"] == money(total)
assert texts["dayText"]["text"] == "Current Day 1"
scores = [r for r in d["services"]["reports"] if r["kind"] == "score"]
assert [(r["key"], r["score"]) for r in scores] == [("MaxTimeInAir", int(L["currentTime"]))], scores
assert "Successfully uploaded MaxTimeInAir" in d["log"]
# The report's plot is the flight just flown: from the release to the landing, in time order, its
# apex the height record, a mark for each bounce and each coin.
plot = d["report"]["plot"]
assert plot[0][0] == 0 and all(b[0] > a[0] for a, b in zip(plot, plot[1:])), plot[:3]
assert abs(plot[-1][0] - L["currentTime"]) < 1e-4, (plot[-1], L["currentTime"])
apex = max(h for _, h in plot)
assert L["maxHeightReached"] - 2 <= apex <= L["maxHeightReached"] + 1e-3, (apex, L["maxHeightReached"])
assert len(d["report"]["bounces"]) == rec["totalPlatformsHit"]
assert len(d["report"]["pickups"]) >= 1 and len(d["report"]["pickups"]) <= rec["totalCoinsCollected"]
print("flight e2e: ok, landed after %.2f s at %.1f degrees, %s" % (L["currentTime"], a, label))
PY
