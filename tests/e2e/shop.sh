#!/usr/bin/env bash
# Grabbing and the shop as a player meets them: a yank and a press on the ears both grab the mouse;
# in the shop, cards are pressed at the middles the dump's "ui" gives, one finger holding a card
# while another taps; the run then ends without saving (as a crash would) and the next start finds
# every item's level, its effect and the money in agreement.
set -euo pipefail
bin="$1"
here="$2"
source "$here/lib/e2e.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
run() { (cd "$work" && "$bin" --headless --seed 5 --save-dir "$work/save" --script "$work/$1.txt"); }

# The mouse rests at about (0, 54.55); his ears are drawn 10.7 above that, his body only 3.3.
{ script_new_game 2; printf 'pointer-down w:0 54.5\npointer-move w:-3 12\nwait 1\ndump yank.json\n'; } > "$work/yank.txt"
{ script_new_game 2; printf 'pointer-down w:4.2 65.2\nwait 1\ndump ears.json\n'; } > "$work/ears.txt"
run yank
rm -rf "$work/save"
run ears
rm -rf "$work/save"

# One day's flight to the shop, with cash to spend.
{
  script_new_game 1
  script_launch -3 12
  printf 'wait 2400\nclick collectButton\nwait 5\nset money 5000\nwait 1\n'
} > "$work/to-shop.inc"
{ cat "$work/to-shop.inc"; echo "dump shop.json"; } > "$work/look.txt"
run look
rm -rf "$work/save"

python3 - "$work" <<'PY'
import json, os, sys
w = sys.argv[1]
for name in ("yank", "ears"):
    d = json.load(open(os.path.join(w, name + ".json")))
    assert d["launch"]["isPressed"], name + ": the press did not grab the mouse"
ui = json.load(open(os.path.join(w, "shop.json")))["ui"]
def middle(name):
    x, y, wd, ht = ui[name]["rect"]
    return "%g %g" % (x + wd / 2, y + ht / 2)
for name in ("FuelItem", "BandItem", "CheeseItem", "LaunchButton"):
    assert name in ui, name + " is not in the dump's ui"
assert ui["FuelItem"]["usable"] and ui["LaunchButton"]["usable"]
assert "currentHeightText" not in ui, "the flight view's texts are not shown in the shop"
fuel, band, cheese = middle("FuelItem"), middle("BandItem"), middle("CheeseItem")
lines = open(os.path.join(w, "to-shop.inc")).read().splitlines()
lines += [
    "touch-begin 1 " + cheese, "wait 1", "touch-end 1 " + cheese, "wait 1",  # a tap
    "touch-begin 1 " + fuel, "wait 80",                                     # a hold: repeat buying
    "touch-begin 2 " + band, "wait 1", "touch-end 2 " + band, "wait 1",     # another finger taps
    "touch-end 1 " + fuel, "wait 120",                                      # the hold ends here
    "dump bought.json",
]  # no quit: the run just stops, as when the game is killed
open(os.path.join(w, "buy.txt"), "w").write("\n".join(lines) + "\n")
PY
run buy
printf 'wait 60\nclick btnContinueGame\nwait 2\ndump next.json\n' > "$work/next.txt"
run next

python3 - "$work" <<'PY'
import json, os, sys
w = sys.argv[1]
a = json.load(open(os.path.join(w, "bought.json")))
b = json.load(open(os.path.join(w, "next.json")))
shop_a = {i["object"]: i for i in a["shop"]}
shop_b = {i["object"]: i for i in b["shop"]}
assert shop_a["CheeseItem"]["count"] == 1 and shop_a["BandItem"]["count"] == 1, "each tap buys one level"
# 80 frames held: the hold starts after 45, then a level every 10 frames; the release on the card
# is a click; the finger that tapped Band took nothing away from it and nothing is bought after.
assert shop_a["FuelItem"]["count"] == 4, shop_a["FuelItem"]["count"]
for name, item in shop_a.items():
    assert shop_b[name]["count"] == item["count"], (name, item["count"], shop_b[name]["count"])
    assert shop_b[name]["cost"] == item["cost"], name
ra, rb = a["record"], b["record"]
for k in ("money", "bandLevel", "cheeseLevel", "fuelPack"):
    assert rb[k] == ra[k], (k, ra[k], rb[k])
assert rb["bandLevel"] == 1 + shop_b["BandItem"]["count"] and rb["cheeseLevel"] == shop_b["CheeseItem"]["count"]
assert rb["fuelPack"] > 0
print("shop e2e: ok, fuel level %d, money %.2f after the crash" % (shop_b["FuelItem"]["count"], rb["money"]))
PY
