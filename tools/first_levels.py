#!/usr/bin/env python3
"""What the first level of each upgrade changes: the same day-one flight on eight seeds, once as a
new game and once with one level of the upgrade, and the mean apex, air time, coins and payout.

The flight is scripted (a full drag, the left pack for 1.5 s, the right one for 2 s, a swipe down
past the top and a swipe up on the way down), so that only the upgrade differs between the two.

Usage: first_levels.py TOBIN [--seeds N] [--jobs N]
"""
import argparse
import concurrent.futures
import json
import os
import statistics
import subprocess
import sys
import tempfile

# Card, and the record (or round) fields one level of it sets on a new game.
FIRST_LEVELS = [
    ("none", []),
    ("Band", [("bandLevel", 2)]),
    ("Height", [("heightMultiplier", 2)]),
    ("Magnet", [("magnetLevel", 40)]),
    ("Cheese", [("cheeseLevel", 1)]),
    ("Radar", [("radar", 1)]),
    ("Platform Bonus", [("platformFuelBonus", 1)]),
    ("Fuel Tank", [("fuelPack", 10000), ("launch.currentfuel", 60000)]),
    ("Left Pack", [("leftRocketPackReduction", 0.92)]),
    ("Right Pack", [("rightRocketPackReduction", 0.92)]),
    ("Rocket Boost", [("eBoost", 1), ("launch.eBoostThisRound", 1)]),
    ("Glider", [("glider", 1), ("launch.gliderThisRound", 1)]),
    ("Goggles", [("googles", 1)]),
]

FLIGHT = """pointer-down w:0 54.5
wait 1
pointer-move w:0 -40
wait 4
pointer-up w:0 -40
wait 30
pointer-down 160 568
wait 90
pointer-up 160 568
pointer-down 480 568
wait 120
pointer-up 480 568
wait 300
pointer-down 320 700
wait 1
pointer-up 320 300
wait 200
pointer-down 320 400
wait 1
pointer-up 320 800
wait 6000
dump out.json
"""


def fly(binary, card, fields, seed, work):
    here = os.path.join(work, "%s-%d" % (card.replace(" ", ""), seed))
    os.makedirs(here)
    lines = ["wait 60", "click btnNewGame", "wait 1"] + ["set %s %s" % f for f in fields] + [FLIGHT]
    with open(os.path.join(here, "s.txt"), "w") as f:
        f.write("\n".join(lines))
    subprocess.run([binary, "--headless", "--seed", str(seed), "--save-dir", os.path.join(here, "save"),
                    "--script", "s.txt"], cwd=here, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    d = json.load(open(os.path.join(here, "out.json")))
    return card, (d["launch"]["maxHeightReached"], d["launch"]["currentTime"], d["record"]["totalCoinsCollected"],
                  d["record"]["money"])


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("binary")
    ap.add_argument("--seeds", type=int, default=8)
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    a = ap.parse_args()
    a.binary = os.path.abspath(a.binary)
    jobs = [(card, fields, seed) for card, fields in FIRST_LEVELS for seed in range(1, a.seeds + 1)]
    with tempfile.TemporaryDirectory(prefix="tobin-levels-") as work:
        with concurrent.futures.ThreadPoolExecutor(max_workers=a.jobs) as pool:
            results = list(pool.map(lambda j: fly(a.binary, j[0], j[1], j[2], work), jobs))
    by = {}
    for card, figures in results:
        by.setdefault(card, []).append(figures)
    print("| first level of | apex ft | air s | coins | payout |")
    print("|---|---|---|---|---|")
    for card, _ in FIRST_LEVELS:
        m = [statistics.mean(col) for col in zip(*by[card])]
        print("| %s | %.0f | %.1f | %.1f | $%.2f |" % (card, m[0], m[1], m[2], m[3]))


if __name__ == "__main__":
    sys.exit(main())
