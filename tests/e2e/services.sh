#!/usr/bin/env bash
# The game services headless: a day's landing, coins and a goggles purchase are reported and kept
# in services.db; a second run finds them there; an offline run reports and fails quietly.
set -euo pipefail
bin="$1"
here="$2"
source "$here/lib/e2e.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

{
  script_new_game 1
  cat <<'SCRIPT'
set coinsCollectedAllTime 99
set googles 3
set money 100000
set perfectLandingsAllTime 19
set crashLandingsAllTime 19
SCRIPT
  script_launch -3 12
  cat <<'SCRIPT'
wait 2400
click collectButton
wait 5
click GogglesItem
wait 2
click AchievementsButton
wait 2
dump first.json
click CloseServicesButton
wait 2
dump closed.json
quit
SCRIPT
} > "$work/day.txt"
printf 'wait 62\nclick LeaderboardsButton\nwait 2\ndump second.json\n' > "$work/second.txt"

(cd "$work" && "$bin" --headless --seed 11 --save-dir "$work/save" --script "$work/day.txt")
test -f "$work/save/services.db"
(cd "$work" && "$bin" --headless --seed 12 --save-dir "$work/save" --script "$work/second.txt")
sed 's/dump first.json/dump offline.json/' "$work/day.txt" > "$work/offline.txt"
(cd "$work" && "$bin" --headless --seed 11 --save-dir "$work/off" --services offline --script "$work/offline.txt")

if "$bin" --headless --services sometimes --script "$work/second.txt" 2>/dev/null; then
  echo "a bad --services value must be refused"; exit 1
fi

python3 - "$work" <<'PY'
import json, os, sys
w = sys.argv[1]
load = lambda n: json.load(open(os.path.join(w, n)))
a, c, b, off = load("first.json"), load("closed.json"), load("second.json"), load("offline.json")

s = a["services"]
assert s["signedIn"] is True
reps = s["reports"]
keys = [r["key"] for r in reps]
t = a["launch"]["currentTime"]
score = [r for r in reps if r["kind"] == "score"]
assert [(r["key"], r["score"]) for r in score] == [("MaxTimeInAir", int(t))], score
landing = [r["key"] for r in reps if r["key"] in ("PerfectLanding", "AnyLanding")]
perfect = a["texts"]["PerfectLandingGameObject"]["text"] == "Perfect Landing:"
assert landing == ["PerfectLanding" if perfect else "AnyLanding"], landing
assert a["record"]["perfectLandingsAllTime" if perfect else "crashLandingsAllTime"] == 20
assert "LookingCool" in keys, keys
for r in reps:
    assert r["id"].startswith("CgkIt2m4rsEAIQ") and len(r["id"]) == 16, r
    assert r["frame"] > 0
    if r["kind"] == "achievement": assert r["progress"] == 100, r
coins = a["record"]["coinsCollectedAllTime"] - 99
assert keys.count("CoinCollector") == coins, (coins, keys)
assert "Successfully uploaded MaxTimeInAir" in a["log"]
assert a["log"].index("Entered Activate") < a["log"].index("Activating now") < a["log"].index("Signing In")

ach = s["achievements"]
assert len(ach) == 17
unlocked = {i for i, v in ach.items() if v["unlocked"]}
assert len(unlocked) == len(set(r["id"] for r in reps if r["kind"] == "achievement")), (unlocked, keys)
for v in ach.values():
    assert (v["first"] is None) != v["unlocked"], v
board = s["leaderboards"]["CgkIt2m4rsEAIQBA"]
assert board == {"best": int(t), "recent": [int(t)]}, board
assert s["screens"] == {"AchievementsScreen": True, "LeaderboardsScreen": False}, s["screens"]
assert a["objects"]["AchievementsScreen"]["shown"] is True and a["objects"]["LeaderboardsScreen"]["shown"] is False
assert c["objects"]["AchievementsScreen"]["shown"] is False
assert c["services"]["screens"] == {"AchievementsScreen": False, "LeaderboardsScreen": False}
assert a["texts"]["AchievementsSummary"]["shown"] is True
assert a["texts"]["AchievementsSummary"]["text"] == "%d of 17 unlocked" % len(unlocked)
assert c["texts"]["AchievementsSummary"]["shown"] is False
assert c["texts"]["LaunchButtonLabel"]["shown"] is True, "back on the shop"

# Restart: the service remembers, the game reports nothing new by itself.
s2 = b["services"]
assert s2["signedIn"] is True and s2["reports"] == []
assert s2["screens"] == {"AchievementsScreen": False, "LeaderboardsScreen": True}, "opened from the menu"
assert b["texts"]["Leaderboard1Best"]["text"] == "Best: 0:00:%02d" % int(t), b["texts"]["Leaderboard1Best"]
assert s2["achievements"] == ach, "unlocks and their first times survive"
assert s2["leaderboards"] == s["leaderboards"]

# Offline: the same day reports the same way; every report fails and nothing is kept.
so = off["services"]
assert so["signedIn"] is False
assert [r["key"] for r in so["reports"] if r["kind"] == "score"] == ["MaxTimeInAir"]
assert "failed uploaded MaxTimeInAir" in off["log"]
assert not any(v["unlocked"] for v in so["achievements"].values())
assert all(v["best"] is None for v in so["leaderboards"].values())
assert off["texts"]["AchievementsSummary"]["text"].startswith("Not signed in")
print("services e2e: ok, %d reports, %d achievements unlocked, %d coins" % (len(reps), len(unlocked), coins))
PY
