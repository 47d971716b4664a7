#!/usr/bin/env python3
"""Plays the autopilot's games and prints the balance: the day curve of each player, the landings
from the first contact to rest, the dead days, and the first day of a hands-off throw; then checks
the goals the game is tuned to.

The players: the three shopping strategies with quick hands, and a casual player (greedy shopping,
a look every 0.25 s and acting 0.2 s later).

Usage: balance.py TOBIN [--seeds N] [--days N] [--sweep N] [--jobs N]
"""
import argparse
import concurrent.futures
import csv
import json
import os
import statistics
import subprocess
import sys
import tempfile

# (row name, --strategy, --hands)
PLAYERS = [("greedy", "greedy", "quick"), ("band-first", "band-first", "quick"), ("balanced", "balanced", "quick"),
           ("casual", "greedy", "casual")]
CARDS = ["BandItem", "HeightItem", "MagnetItem", "CheeseItem", "RadarItem", "PlatformBonusItem", "FuelItem",
         "LeftPackItem", "RightPackItem", "BoostItem", "GliderItem", "GogglesItem"]
# Two days count as flown alike when their apexes are this close.
SAME_APEX = 0.02


def autopilot(binary, work, name, args):
    """Runs one autopilot game; returns (exit code, last line, Mars day or None, rows)."""
    save = os.path.join(work, name)
    table = save + ".csv"
    run = subprocess.run([binary, "--autopilot", "--save-dir", save, "--csv", table] + args,
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, check=False)
    last = run.stdout.strip().splitlines()[-1] if run.stdout.strip() else ""
    rows = list(csv.DictReader(open(table))) if os.path.exists(table) else []
    mars = int(last.split()[-1]) if last.startswith("Mars reached on day") else None
    return run.returncode, last, mars, rows


def play(binary, work, player, seed, days, tag="game"):
    name, strategy, hands = player
    code, last, mars, rows = autopilot(binary, work, "%s-%s-%d" % (tag, name, seed),
                                       ["--strategy", strategy, "--hands", hands, "--seed", str(seed), "--days",
                                        str(days)])
    return {"player": name, "seed": seed, "code": code, "last": last, "mars": mars, "rows": rows}


# Throws straight down onto the ground from 60 ft, sideways and down (ft/s): the landings the
# autopilot's own games seldom make, up to the speed cap sideways and a fall from Mars.
THROWS_SIDEWAYS = [0, 100, 200, 300, 400, -400]
THROWS_DOWN = [60, 200, 600, 1500]
THROW_SCRIPT = """wait 60
click btnNewGame
wait 1
pointer-down w:0 54.5
wait 1
pointer-move w:0 10
wait 4
pointer-up w:0 10
wait 40
place-mouse 0 60 %d %d
wait 1200
dump out.json
"""


def throw_down(binary, work, vx, vy):
    """Seconds from the first contact (the first point of the flight's plot below 5 ft) to rest."""
    here = os.path.join(work, "throw-%d-%d" % (vx, vy))
    os.makedirs(here)
    with open(os.path.join(here, "s.txt"), "w") as f:
        f.write(THROW_SCRIPT % (vx, -vy))
    subprocess.run([binary, "--headless", "--seed", "1", "--save-dir", os.path.join(here, "save"), "--script", "s.txt"],
                   cwd=here, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
    try:
        d = json.load(open(os.path.join(here, "out.json")))
    except (OSError, ValueError):
        return None
    contact = next((t for t, h in d["report"]["plot"] if h < 5), None)
    if not d["launch"]["collecting"] or contact is None:
        return None
    return d["launch"]["currentTime"] - contact


def dead_days(rows):
    """Days flown after a shop that had nothing to buy, at the apex of the day before (within 2 %)."""
    dead = []
    for before, day in zip(rows, rows[1:]):
        a0, a1 = float(before["apex_ft"]), float(day["apex_ft"])
        if not before["purchases"] and int(before["affordable"]) == 0 and abs(a1 - a0) <= SAME_APEX * a0:
            dead.append(int(day["day"]))
    return dead


def landed(game):
    """The game's flights that ended on the ground (a Mars day ends in the sky)."""
    return [row for row in game["rows"] if not (game["mars"] is not None and int(row["day"]) == game["mars"])]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("binary")
    ap.add_argument("--seeds", type=int, default=10)
    ap.add_argument("--days", type=int, default=40)
    ap.add_argument("--sweep", type=int, default=200, help="seeds of the day-one sweep (0: none)")
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    a = ap.parse_args()
    a.binary = os.path.abspath(a.binary)
    with tempfile.TemporaryDirectory(prefix="tobin-balance-") as work:
        with concurrent.futures.ThreadPoolExecutor(max_workers=a.jobs) as pool:
            games = list(pool.map(lambda job: play(a.binary, work, job[0], job[1], a.days),
                                  [(p, seed) for p in PLAYERS for seed in range(1, a.seeds + 1)]))
            # Day one, hands off after a full drag; and day one as each player flies and shops it.
            throws = list(pool.map(lambda seed: autopilot(a.binary, work, "throw-%d" % seed,
                                                          ["--no-steer", "--days", "1", "--seed", str(seed)]),
                                   range(1, a.sweep + 1)))
            throws_down = list(pool.map(lambda v: throw_down(a.binary, work, v[0], v[1]),
                                        [(vx, vy) for vx in THROWS_SIDEWAYS for vy in THROWS_DOWN]))
            firsts = list(pool.map(lambda job: play(a.binary, work, job[0], job[1], 1, "first"),
                                   [(p, seed) for p in PLAYERS for seed in range(1, a.sweep + 1)]))
    failed = [g for g in games + firsts if g["code"] != 0] + [t for t in throws if t[0] != 0]
    for g in failed:
        print("a run stopped: %s" % (g["last"] if isinstance(g, dict) else g[1]), file=sys.stderr)

    goals = []
    print("| player | Mars reached | min day | median day | max day | day-1 earned (min-max) | never bought | dead days |")
    print("|---|---|---|---|---|---|---|---|")
    all_days = []
    for name, _, _ in PLAYERS:
        mine = [g for g in games if g["player"] == name]
        days = sorted(g["mars"] for g in mine if g["mars"] is not None)
        all_days += days
        day1 = [float(g["rows"][0]["earned"]) for g in mine if g["rows"]]
        bought = set()
        for g in mine:
            for row in g["rows"]:
                bought.update(p for p in row["purchases"].split(";") if p)
        never = [c.replace("Item", "") for c in CARDS if c not in bought]
        dead = sum(len(dead_days(g["rows"])) for g in mine)
        cell = lambda v: str(v) if v is not None else "-"
        print("| %s | %d/%d | %s | %s | %s | $%.2f-$%.2f | %s | %d |" % (
            name, len(days), len(mine), cell(days[0] if days else None),
            cell(statistics.median(days) if days else None), cell(days[-1] if days else None),
            min(day1) if day1 else 0, max(day1) if day1 else 0, ", ".join(never) or "none", dead))
        goals.append(("%s: Mars on every seed, median day 8-20, none before day 6, all within 40" % name,
                      len(days) == len(mine) and days and 8 <= statistics.median(days) <= 20 and days[0] >= 6
                      and days[-1] <= 40))
        goals.append(("%s: no dead days" % name, dead == 0))
    for g in games:
        for d in dead_days(g["rows"]):
            print("  dead day: %s seed %d day %d" % (g["player"], g["seed"], d))

    flights = [row for g in games for row in landed(g)]
    ground = sorted(float(row["ground_s"]) for row in flights)
    within2 = sum(1 for s in ground if s <= 2)
    over5 = sum(1 for s in ground if s > 5)
    unpaid = sum(1 for row in flights if float(row["earned"]) <= 0)
    poses = {f: sum(1 for row in flights if float(row["landing"]) == f) for f in (2, 1.5, 1)}
    print()
    print("Landed flights: %d; from the first contact (below 5 ft) to rest: %d within 2 s (%.1f%%), %d over 5 s, "
          "median %.2f s, longest %.2f s. Landings: %d perfect, %d inverted, %d crash. Days that paid nothing: %d." % (
              len(flights), within2, 100.0 * within2 / max(1, len(flights)), over5,
              statistics.median(ground) if ground else 0, ground[-1] if ground else 0, poses[2], poses[1.5],
              poses[1], unpaid))
    goals.append(("landings: at least 95 % at rest within 2 s of the first contact, none over 5 s",
                  flights and within2 >= 0.95 * len(flights) and over5 == 0))
    settled = sorted(t for t in throws_down if t is not None)
    print("Throws onto the ground (%s ft/s sideways, %s down): %d of %d at rest within 2 s of the first contact, "
          "%d over 5 s, longest %.2f s." % (
              "/".join(map(str, THROWS_SIDEWAYS)), "/".join(map(str, THROWS_DOWN)),
              sum(1 for t in settled if t <= 2), len(throws_down), sum(1 for t in settled if t > 5),
              settled[-1] if settled else 0))
    goals.append(("throws onto the ground up to 400 ft/s sideways: 95 % at rest within 2 s, none over 5 s",
                  len(settled) == len(throws_down) and sum(1 for t in settled if t <= 2) >= 0.95 * len(settled)
                  and not any(t > 5 for t in settled)))

    pay = [float(t[3][0]["earned"]) for t in throws if t[3]]
    nothing = sum(1 for p in pay if p <= 0)
    no_buy = {name: [g["seed"] for g in firsts if g["player"] == name and (not g["rows"] or not g["rows"][0]["purchases"])]
              for name, _, _ in PLAYERS}
    print()
    print("Day one, a full drag and hands off, seeds 1-%d: least payout $%.2f, %d paid nothing; apex %.0f-%.0f ft." % (
        a.sweep, min(pay) if pay else 0, nothing,
        min(float(t[3][0]["apex_ft"]) for t in throws if t[3]) if pay else 0,
        max(float(t[3][0]["apex_ft"]) for t in throws if t[3]) if pay else 0))
    print("Day one as each player flies it, seeds 1-%d: %s." % (
        a.sweep, "; ".join("%s bought nothing on %d (%s)" % (n, len(s), ", ".join(map(str, s[:10])) or "none")
                           for n, s in no_buy.items())))
    goals.append(("day one: a hands-off throw pays on every seed", pay and nothing == 0 and len(pay) == a.sweep))
    goals.append(("day one: every player buys on every seed", all(not s for s in no_buy.values())))

    print()
    for text, met in goals:
        print("%s %s" % ("met:    " if met else "NOT MET:", text))
    return 1 if failed or not all(met for _, met in goals) else 0


if __name__ == "__main__":
    sys.exit(main())
