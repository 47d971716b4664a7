#!/usr/bin/env python3
"""Plays the autopilot's three strategies on ten seeds each and prints the day curve's table.

Usage: balance.py TOBIN [--seeds N] [--days N] [--jobs N]
"""
import argparse
import concurrent.futures
import csv
import os
import statistics
import subprocess
import sys
import tempfile

STRATEGIES = ["greedy", "band-first", "balanced"]
CARDS = ["BandItem", "HeightItem", "MagnetItem", "CheeseItem", "RadarItem", "PlatformBonusItem", "FuelItem",
         "LeftPackItem", "RightPackItem", "BoostItem", "GliderItem", "GogglesItem"]


def play(binary, strategy, seed, days, work):
    save = os.path.join(work, "%s-%d" % (strategy, seed))
    table = save + ".csv"
    run = subprocess.run([binary, "--autopilot", "--strategy", strategy, "--seed", str(seed), "--days", str(days),
                          "--save-dir", save, "--csv", table],
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, check=False)
    last = run.stdout.strip().splitlines()[-1] if run.stdout.strip() else ""
    rows = list(csv.DictReader(open(table))) if os.path.exists(table) else []
    mars = int(last.split()[-1]) if last.startswith("Mars reached on day") else None
    return strategy, seed, run.returncode, last, mars, rows


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("binary")
    ap.add_argument("--seeds", type=int, default=10)
    ap.add_argument("--days", type=int, default=40)
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    a = ap.parse_args()
    a.binary = os.path.abspath(a.binary)
    with tempfile.TemporaryDirectory(prefix="tobin-balance-") as work:
        with concurrent.futures.ThreadPoolExecutor(max_workers=a.jobs) as pool:
            runs = list(pool.map(lambda job: play(a.binary, job[0], job[1], a.days, work),
                                 [(s, seed) for s in STRATEGIES for seed in range(1, a.seeds + 1)]))
    failed = [r for r in runs if r[2] != 0]
    for strategy, seed, code, last, _, _ in failed:
        print("%s seed %d stopped (exit %d): %s" % (strategy, seed, code, last), file=sys.stderr)

    print("| strategy | Mars reached | min day | median day | max day | day-1 earned (min-max) | never bought |")
    print("|---|---|---|---|---|---|---|")
    bought_anywhere = set()
    for strategy in STRATEGIES:
        mine = [r for r in runs if r[0] == strategy]
        days = sorted(r[4] for r in mine if r[4] is not None)
        day1 = [float(r[5][0]["earned"]) for r in mine if r[5]]
        bought = set()
        for r in mine:
            for row in r[5]:
                bought.update(p for p in row["purchases"].split(";") if p)
        bought_anywhere |= bought
        never = [c.replace("Item", "") for c in CARDS if c not in bought]
        cell = lambda v: str(v) if v is not None else "-"
        print("| %s | %d/%d | %s | %s | %s | $%.2f-$%.2f | %s |" % (
            strategy, len(days), len(mine), cell(days[0] if days else None),
            cell(statistics.median(days) if days else None), cell(days[-1] if days else None),
            min(day1) if day1 else 0, max(day1) if day1 else 0, ", ".join(never) or "none"))
    flights = [row for r in runs for row in r[5] if not (r[4] is not None and int(row["day"]) == r[4])]
    resting = sum(1 for row in flights if float(row["ground_s"]) <= 2)
    unpaid = sum(1 for row in flights if float(row["earned"]) <= 0)
    print()
    print("Landed flights: %d; at rest within 2 s of touchdown: %d (%.0f%%); median %.2f s on the ground; "
          "days that paid nothing: %d." % (len(flights), resting, 100.0 * resting / max(1, len(flights)),
                                          statistics.median(float(row["ground_s"]) for row in flights) if flights else 0,
                                          unpaid))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
