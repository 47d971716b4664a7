#!/usr/bin/env python3
"""Kill test: a headless game of several days with purchases, a return to the menu and a New Game
over it, is killed with SIGKILL at chosen frames and chosen store writes (inside saves, purchases,
the New Game's reset and commits), and a second run on the same save folder must open the store and
find exactly what one of the commits the first run reached left in it (or the empty store, before
the first one), never a mix.

    killtest.py BIN [--kills N] [--jobs J]

A third of the kills land at random frames, a third at random store writes and a third at the
writes of the New Game played over a saved game. Each kill has a fixed seed, so a failure repeats:
it names the seed, the kill point and the save folder it leaves behind.
"""
import argparse
import concurrent.futures
import json
import os
import random
import shutil
import subprocess
import sys
import tempfile

# How a run gets from start-up into play: through the loading scene and the menu's button.
FIRST_RUN_START = ["wait 60", "click btnNewGame", "wait 1"]
SECOND_RUN_START = ["wait 60", "click btnContinueGame", "wait 2"]

GAME_SEED = 1

# The trace's mark before the New Game played over a saved game.
NEW_GAME = "new-game"

DAY = [
    "pointer-down w:0 54.5", "wait 1", "pointer-move w:-3 12", "wait 3", "pointer-up w:-3 12",
    # The flight and the landing (a save). A flight still going after 20 s is set down on the
    # ground, so that every day ends on time however high the band or the bounces take it.
    "wait 1200", "place-mouse 0 20 0 0", "wait 300",
    "click collectButton", "wait 5",
]


def first_script(trace):
    lines = ["probe-save-trace " + trace] + FIRST_RUN_START + ["set money 300"]
    for day in range(3):
        lines += DAY
        lines += ["click FuelItem", "wait 2", "click MagnetItem", "wait 2", "click RadarItem", "wait 2"]
        # The app goes to the background (a save) and comes back to the pause menu.
        lines += ["pause", "wait 1", "resume", "wait 1", "click ResumeButton", "wait 2"]
        lines += ["click LaunchButton", "wait 5"]
    # Home from the shop (a save) and a New Game over the saved game: its reset of the record and
    # of every item is one commit, or Continue would offer a mix of the old game and the new.
    lines += DAY + ["click FuelItem", "wait 2", "click HomeButton", "wait 5"]
    lines += ["probe-note " + NEW_GAME, "click btnNewGame", "wait 2", "set money 300"]
    lines += DAY + ["click FuelItem", "wait 2", "click LaunchButton", "wait 5"]
    lines += ["dump end.json", "quit"]
    return "\n".join(lines) + "\n"


def second_script():
    return "\n".join(["dump reopened.json"] + SECOND_RUN_START + ["dump loaded.json"]) + "\n"


def run(bin_path, work, script_text, name, save, seed, extra=()):
    path = os.path.join(work, name)
    with open(path, "w") as f:
        f.write(script_text)
    return subprocess.run([bin_path, "--headless", "--seed", str(seed), "--save-dir", save, "--script", path],
                          cwd=work, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=300,
                          env=dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy"))


def read_trace(path):
    """Every committed state of the store, the empty store before the first commit included, and
    the range of store writes of the New Game (first, last: its commit statement)."""
    states = [{"frame": 0, "writes": 0, "store": {}, "record": {}}]
    keys = None
    note = None
    new_game = None
    with open(path) as f:
        for line in f:
            entry = json.loads(line)
            if "recordKeys" in entry:
                keys = entry["recordKeys"]
            elif "note" in entry:
                note = entry
            else:
                states.append(entry)
                if note and not new_game:
                    new_game = (note["writes"] + 1, entry["writes"] + 1)
    if not keys:
        sys.exit("kill test: the trace %s names no record keys" % path)
    return keys, states, new_game


def check_saves(keys, states):
    """A save writes the whole record in its one transaction: every commit that leaves the whole
    record in the store leaves the record the game held (a save split over two commits would not)."""
    for s in states:
        if all(k in s["store"] for k in keys):
            stored = {k: s["store"][k] for k in keys}
            if stored != s["record"]:
                sys.exit("kill test: the commit at frame %d left a record other than the game's" % s["frame"])


def dry_run(bin_path, root):
    """The whole game once, unkilled: how many frames and store writes it has."""
    work = os.path.join(root, "dry")
    os.makedirs(work)
    r = run(bin_path, work, first_script("trace.jsonl"), "first.txt", os.path.join(work, "save"), GAME_SEED)
    if r.returncode != 0:
        sys.exit("kill test: the unkilled game failed (%d): %s" % (r.returncode, r.stderr.decode()[-2000:]))
    keys, states, new_game = read_trace(os.path.join(work, "trace.jsonl"))
    check_saves(keys, states)
    before_new_game = [s for s in states if new_game and s["writes"] < new_game[0]]
    days = max((float(s["store"].get("Days", "1")) for s in before_new_game), default=1)
    if days < 5 or len(states) < 8 or not new_game or new_game[1] - new_game[0] < 20:
        sys.exit("kill test: the game played %s days with %d saves and a New Game of %s writes; the script "
                 "no longer plays several days and a New Game over them"
                 % (days - 1, len(states) - 1, new_game and new_game[1] - new_game[0] + 1))
    # Kill points up to the last save's commit statement, which follows the writes counted so far.
    frames = sum(int(line.split()[1]) for line in first_script("x").splitlines() if line.startswith("wait "))
    return frames, states[-1]["writes"] + 1, len(states) - 1, days, new_game


def one_kill(bin_path, root, index, frames, writes, new_game):
    seed = 1000 + index
    rng = random.Random(seed)
    # A third of the kills at a frame, a third at a store write, a third at a write of the New Game:
    # writes are few and quick, so a kill at a random frame seldom lands inside a save, and one at a
    # random write always does.
    if index % 3 == 0:
        point = "probe-kill-frame %d" % rng.randint(1, frames)
    elif index % 3 == 1:
        point = "probe-kill-write %d" % rng.randint(1, writes)
    else:
        point = "probe-kill-write %d" % rng.randint(*new_game)
    work = os.path.join(root, "kill-%03d" % index)
    os.makedirs(work)
    save = os.path.join(work, "save")
    # Every run plays the same game as the dry run (the same game seed), so each kill point lies
    # inside it; the kill's own seed only picks the point.
    first = run(bin_path, work, point + "\n" + first_script("trace.jsonl"), "first.txt", save, GAME_SEED)
    result = {"seed": seed, "point": point, "work": work}
    if first.returncode != -9:
        result["outcome"] = "not killed (exit %d)" % first.returncode
        return result
    second = run(bin_path, work, second_script(), "second.txt", save, GAME_SEED)
    log = second.stderr.decode(errors="replace")
    if second.returncode != 0 or not os.path.exists(os.path.join(work, "reopened.json")):
        result["outcome"] = "second run failed (exit %d): %s" % (second.returncode, log[-500:])
        return result
    if "Store:" in log:
        result["outcome"] = "store not reopened cleanly: " + log[-500:]
        return result
    reopened = json.load(open(os.path.join(work, "reopened.json")))["store"]
    # The whole store (record, items and all) must be what one commit left: a commit is all of a
    # save, a purchase or a New Game, or none of it.
    _, states, _ = read_trace(os.path.join(work, "trace.jsonl"))
    matches = [s for s in states if s["store"] == reopened]
    if not matches:
        result["outcome"] = "mixed"
        result["store"] = reopened
        return result
    # The record the game plays with is the one it found.
    record = json.load(open(os.path.join(work, "loaded.json")))["record"]
    for key, field, default in (("Days", "days", 1.0), ("Money", "money", 0.0)):
        stored = float(reopened[key]) if key in reopened else default
        if record[field] != stored:
            result["outcome"] = "record %s is %s, the store says %s" % (field, record[field], stored)
            return result
    result["outcome"] = "ok"
    result["at"] = matches[-1]["frame"]
    shutil.rmtree(work)
    return result


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("bin")
    ap.add_argument("--kills", type=int, default=40)
    ap.add_argument("--jobs", type=int, default=min(4, os.cpu_count() or 1))
    args = ap.parse_args()
    bin_path = os.path.abspath(args.bin)
    root = tempfile.mkdtemp(prefix="tobin-killtest-")
    frames, writes, commits, days, new_game = dry_run(bin_path, root)
    print("kill test: a game of %d days and a New Game over it, %d frames, %d store writes in %d commits "
          "(the New Game's: writes %d-%d)" % (days - 1, frames, writes, commits, new_game[0], new_game[1]))
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        results = list(pool.map(lambda i: one_kill(bin_path, root, i, frames, writes, new_game), range(args.kills)))
    killed = [r for r in results if not r["outcome"].startswith("not killed")]
    reopened = [r for r in killed if not r["outcome"].startswith(("second run failed", "store not reopened"))]
    at_save = [r for r in reopened if r["outcome"] == "ok"]
    mixed = [r for r in reopened if r["outcome"] == "mixed"]
    in_new_game = [r for r in killed if int(r["point"].split()[1]) >= new_game[0] and "write" in r["point"]
                   and int(r["point"].split()[1]) <= new_game[1]]
    print("%d kills (%d during the New Game): %d reopened, %d at a save point, %d mixed"
          % (len(killed), len(in_new_game), len(reopened), len(at_save), len(mixed)))
    bad = [r for r in results if r["outcome"] != "ok"]
    for r in bad:
        print("  seed %d, %s: %s (kept in %s)" % (r["seed"], r["point"], r["outcome"], r["work"]))
    if not bad:
        shutil.rmtree(root)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
