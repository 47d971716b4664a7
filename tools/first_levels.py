#!/usr/bin/env python3
"""What the first level of each card changes on the autopilot's own games: wherever a game buys a
card's first level, the same game is played again with that level bought but doing nothing (paid
for, its step taken back), and the two next days' payouts are compared. Everything else, the sky
included, is the same in both, so a difference is the level's doing.

The games: the three shopping strategies with quick hands and the casual player, on seeds 1-N.

Usage: first_levels.py TOBIN [--seeds N] [--days N] [--jobs N]
"""
import argparse
import concurrent.futures
import csv
import os
import statistics
import subprocess
import sys
import tempfile

PLAYERS = [("greedy", "greedy", "quick"), ("band-first", "band-first", "quick"), ("balanced", "balanced", "quick"),
           ("casual", "greedy", "casual")]
CARDS = [("BandItem", "Band"), ("HeightItem", "Height"), ("MagnetItem", "Magnet"), ("CheeseItem", "Cheese"),
         ("RadarItem", "Radar"), ("PlatformBonusItem", "Platform Bonus"), ("FuelItem", "Fuel Tank"),
         ("LeftPackItem", "Left Pack"), ("RightPackItem", "Right Pack"), ("BoostItem", "Rocket Boost"),
         ("GliderItem", "Glider"), ("GogglesItem", "Goggles")]
# The headgear only shows on the mouse: it is listed, and left out of the goal.
COSMETIC = {"GogglesItem"}


def run(binary, work, name, player, seed, days, extra=()):
    _, strategy, hands = player
    save = os.path.join(work, name)
    table = save + ".csv"
    out = subprocess.run([binary, "--autopilot", "--strategy", strategy, "--hands", hands, "--seed", str(seed),
                          "--days", str(days), "--save-dir", save, "--csv", table] + list(extra),
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, check=False).stdout
    rows = list(csv.DictReader(open(table))) if os.path.exists(table) else []
    last = out.strip().splitlines()[-1] if out.strip() else ""
    mars = int(last.split()[-1]) if last.startswith("Mars reached on day") else None
    return rows, mars


def outcome(game, day):
    """The day's payout, or "Mars" when the day ended there, or None if it was never flown."""
    rows, mars = game
    if mars == day:
        return "Mars"
    return next((float(row["earned"]) for row in rows if int(row["day"]) == day), None)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("binary")
    ap.add_argument("--seeds", type=int, default=10)
    ap.add_argument("--days", type=int, default=40)
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    a = ap.parse_args()
    a.binary = os.path.abspath(a.binary)
    with tempfile.TemporaryDirectory(prefix="tobin-levels-") as work:
        with concurrent.futures.ThreadPoolExecutor(max_workers=a.jobs) as pool:
            bases = {(p[0], seed): rows for (p, seed), rows in zip(
                [(p, seed) for p in PLAYERS for seed in range(1, a.seeds + 1)],
                pool.map(lambda j: run(a.binary, work, "base-%s-%d" % (j[0][0], j[1]), j[0], j[1], a.days),
                         [(p, seed) for p in PLAYERS for seed in range(1, a.seeds + 1)]))}
            # Every first level bought before the last day: the day it was bought and the day after.
            jobs = []
            for p in PLAYERS:
                for seed in range(1, a.seeds + 1):
                    rows, _ = bases[(p[0], seed)]
                    for card, _ in CARDS:
                        day = next((int(r["day"]) for r in rows if card in r["purchases"].split(";")), None)
                        if day is not None and day < int(rows[-1]["day"]):
                            jobs.append((p, seed, card, day))
            variants = list(pool.map(lambda j: run(a.binary, work, "%s-%s-%d" % (j[2], j[0][0], j[1]), j[0], j[1],
                                                   j[3] + 1, ["--without", j[2]]), jobs))
    by_card = {card: [] for card, _ in CARDS}
    for (p, seed, card, day), game in zip(jobs, variants):
        with_level = outcome(bases[(p[0], seed)], day + 1)
        without = outcome(game, day + 1)
        by_card[card].append((with_level, without, day))

    print("| first level of | bought on day (median) | next days compared | payout changed | share |")
    print("|---|---|---|---|---|")
    goals = []
    for card, label in CARDS:
        pairs = by_card[card]
        changed = sum(1 for w, wo, _ in pairs if w != wo)
        share = changed / len(pairs) if pairs else 0
        print("| %s | %s | %d | %d | %.0f%% |" % (label, statistics.median(d for _, _, d in pairs) if pairs else "-",
                                                len(pairs), changed, 100 * share))
        if card not in COSMETIC:
            goals.append(("%s: the first level changes the next day's payout more often than not" % label,
                          pairs and share > 0.5))
    print()
    for text, met in goals:
        print("%s %s" % ("met:    " if met else "NOT MET:", text))
    return 0 if all(met for _, met in goals) else 1


if __name__ == "__main__":
    sys.exit(main())
