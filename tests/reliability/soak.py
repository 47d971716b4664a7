#!/usr/bin/env python3
"""Soak: 1000 headless days with purchases. Prints resident memory and the scene's object count
every 100 days, and fails if either grows by more than 5 % after day 100, or if a day takes twice
as long as day 10.

    soak.py BIN [--days N]
"""
import argparse
import os
import re
import statistics
import subprocess
import sys
import tempfile

from killtest import DAY, FIRST_RUN_START

GROWTH = 1.05   # allowed growth after day 100
SLOWDOWN = 2.0  # allowed time of a day against day 10


def script(days):
    lines = FIRST_RUN_START + ["set money 300", "probe-stats"]
    for day in range(days):
        lines += DAY
        # The cheap items that do not lengthen a flight; once they are at the top, clicks buy nothing.
        lines += ["click FuelItem", "wait 2", "click MagnetItem", "wait 2", "click RadarItem", "wait 2"]
        lines += ["set money 300"] if day % 50 == 0 else []
        lines += ["click LaunchButton", "wait 5", "probe-stats"]
    lines += ["quit"]
    return "\n".join(lines) + "\n"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("bin")
    ap.add_argument("--days", type=int, default=1000)
    args = ap.parse_args()
    with tempfile.TemporaryDirectory(prefix="tobin-soak-") as work:
        path = os.path.join(work, "soak.txt")
        with open(path, "w") as f:
            f.write(script(args.days))
        proc = subprocess.Popen([os.path.abspath(args.bin), "--headless", "--seed", "7", "--save-dir",
                                 os.path.join(work, "save"), "--script", path], cwd=work,
                                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True,
                                env=dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy"))
        stats = []  # stats[d]: after day d (0 = before the first)
        for line in proc.stdout:
            m = re.match(r"stats frame=(\d+) days=(\d+) rss_kb=(\d+) objects=(\d+) ms=[\d.]+ cpu_ms=([\d.]+)", line)
            if not m:
                continue
            # Processor time, so that other programs on the machine do not make a day look slow.
            frame, played, rss, objects, ms = int(m[1]), int(m[2]), int(m[3]), int(m[4]), float(m[5])
            stats.append({"frame": frame, "days": played, "rss": rss, "objects": objects, "ms": ms})
            d = len(stats) - 1
            if d % 100 == 0 and d > 0:
                took = (stats[d]["ms"] - stats[d - 100]["ms"]) / 100
                print("day %4d: %6.1f MB resident, %5d scene objects, %.0f ms a day" % (d, rss / 1024, objects, took),
                      flush=True)
        code = proc.wait()
    if code != 0 or len(stats) != args.days + 1:
        sys.exit("soak: the game stopped after %d days (exit %d)" % (len(stats) - 1, code))
    if stats[-1]["days"] != args.days + 1:
        sys.exit("soak: the record counts %d days after %d played; days did not end" % (stats[-1]["days"], args.days))
    faults = []
    if args.days >= 100:
        base = stats[100]
        for key, what in (("rss", "resident memory"), ("objects", "scene objects")):
            peak = max(s[key] for s in stats[100:])
            if peak > base[key] * GROWTH:
                faults.append("%s grew from %d at day 100 to %d" % (what, base[key], peak))
    day_ms = [stats[d]["ms"] - stats[d - 1]["ms"] for d in range(1, len(stats))]
    if len(day_ms) >= 12:
        # Day 10 as the median of days 8-12, so that one hiccup does not set the bar.
        ref = statistics.median(day_ms[7:12])
        slow = [(d + 1, ms) for d, ms in enumerate(day_ms) if ms > SLOWDOWN * ref]
        if slow:
            faults.append("%d days took more than twice day 10's %.0f ms (day %d: %.0f ms)" % (len(slow), ref, *slow[0]))
    if faults:
        print("soak: FAILED: " + "; ".join(faults))
        return 1
    print("soak: %d days, memory and objects flat after day 100, no day slower than twice day 10" % args.days)
    return 0


if __name__ == "__main__":
    sys.exit(main())
