#!/usr/bin/env bash
# The autopilot plays three days of a new game; its printed lines and its table agree with each
# other and with the state dumped after each flight: heights, times, coins, pads, pay, cash and the
# shop's levels. The same seed plays the same days again.
set -euo pipefail
bin="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

"$bin" --autopilot --days 3 --strategy greedy --seed 5 --save-dir "$work/save" --csv "$work/days.csv" \
  --dump-dir "$work/dumps" > "$work/out.txt" 2>/dev/null
"$bin" --autopilot --days 3 --strategy greedy --seed 5 --save-dir "$work/again" --csv "$work/again.csv" \
  > /dev/null 2>&1
cmp "$work/days.csv" "$work/again.csv"

# Hands off after the drag: a straight throw, which comes down where it went up. A card bought
# "without" its effect is paid for and shown, and changes nothing in the record.
"$bin" --autopilot --days 2 --no-steer --hands casual --without BandItem --seed 5 --save-dir "$work/off" \
  --csv "$work/off.csv" --dump-dir "$work/offdumps" > /dev/null 2>&1

# Bad options stop before anything is played.
for bad in "--days 0" "--days 2x" "--days +3" "--days 1001" "--strategy lucky" "--hands slow" "--without" \
           "--without NoSuchCard" "--headless"; do
  if "$bin" --autopilot $bad --seed 1 --save-dir "$work/bad" 2>/dev/null; then echo "accepted: $bad"; exit 1; fi
done
if "$bin" --autopilot --save-dir "$work/bad" 2>/dev/null; then echo "accepted no seed"; exit 1; fi
for alone in "--csv $work/x.csv" "--no-steer" "--hands casual" "--without BandItem"; do
  if "$bin" $alone 2>/dev/null; then echo "accepted $alone alone"; exit 1; fi
done

python3 - "$work" <<'PY'
import csv, json, math, os, sys
w = sys.argv[1]
out = open(os.path.join(w, "out.txt")).read().splitlines()
rows = list(csv.DictReader(open(os.path.join(w, "days.csv"))))
assert list(rows[0].keys()) == ["day", "apex_ft", "air_s", "ground_s", "coins", "platforms", "landing", "earned",
                                "affordable", "cash", "purchases"], rows[0].keys()
assert [int(r["day"]) for r in rows] == [1, 2, 3], rows
assert out[-1] in ("Mars not reached in 3 days",) or out[-1].startswith("Mars reached on day"), out[-1]
assert len(out) == len(rows) + 1 and all(l.startswith("day %s:" % r["day"]) for l, r in zip(out, rows)), out

cash_before = 0.0
coins = platforms = 0
levels = {}
for r in rows:
    d = json.load(open(os.path.join(w, "dumps", "day%s.json" % r["day"])))
    rec, launch = d["record"], d["launch"]
    assert rec["days"] == int(r["day"]), (rec["days"], r["day"])
    assert abs(launch["maxHeightReached"] - float(r["apex_ft"])) < 0.06, (launch["maxHeightReached"], r)
    assert abs(launch["currentTime"] - float(r["air_s"]) - float(r["ground_s"])) < 0.02, (launch["currentTime"], r)
    assert float(r["ground_s"]) >= 0 and float(r["air_s"]) > 1, r
    coins += int(r["coins"]); platforms += int(r["platforms"])
    assert rec["totalCoinsCollected"] == coins and rec["totalPlatformsHit"] == platforms, (rec, r)
    # The payout is paid at the landing: the money then is the last day's cash and this day's pay.
    assert abs(rec["money"] - (cash_before + float(r["earned"]))) < 0.006, (rec["money"], cash_before, r)
    assert float(r["earned"]) > 0, r
    # The pay is the cash times the height, time and landing factors the table shows.
    factors = math.ceil(float(r["apex_ft"]) / 1000) * math.ceil(launch["currentTime"] * 0.125) * float(r["landing"])
    assert float(r["landing"]) in (1, 1.5, 2), r
    assert abs(rec["moneyCollectedThisRound"] * factors - float(r["earned"])) < 0.006, (rec, r)
    # The shop as it was before today's purchases holds the levels bought on the days before.
    shop = {i["object"]: i["count"] for i in d["shop"]}
    for name, count in shop.items():
        assert count == levels.get(name, 0), (r["day"], name, count, levels.get(name, 0))
    bought = [p for p in r["purchases"].split(";") if p]
    for p in bought:
        levels[p] = levels.get(p, 0) + 1
    cash_before = float(r["cash"])
    assert cash_before >= 0, r
assert float(rows[0]["earned"]) >= 8 and rows[0]["purchases"], rows[0]  # day one buys an upgrade

off = list(csv.DictReader(open(os.path.join(w, "off.csv"))))
for r in off:
    d = json.load(open(os.path.join(w, "offdumps", "day%s.json" % r["day"])))
    assert abs(d["mouse"]["position"][0]) < 10, (r, d["mouse"]["position"])  # give or take a tumble
assert "BandItem" in off[0]["purchases"].split(";"), off[0]
d2 = json.load(open(os.path.join(w, "offdumps", "day2.json")))
assert d2["record"]["bandLevel"] == 1 and {i["object"]: i["count"] for i in d2["shop"]}["BandItem"] >= 1, d2["record"]

# The save holds what the table says: a run on it shows the fourth day's record and levels.
with open(os.path.join(w, "check.txt"), "w") as f:
    f.write("wait 60\nclick btnContinueGame\nwait 2\ndump %s\n" % os.path.join(w, "saved.json"))
PY
"$bin" --headless --seed 1 --save-dir "$work/save" --script "$work/check.txt" 2>/dev/null
python3 - "$work" <<'PY'
import csv, json, os, sys
w = sys.argv[1]
rows = list(csv.DictReader(open(os.path.join(w, "days.csv"))))
d = json.load(open(os.path.join(w, "saved.json")))
assert d["record"]["days"] == 4, d["record"]["days"]
assert abs(d["record"]["money"] - float(rows[-1]["cash"])) < 0.006, (d["record"]["money"], rows[-1])
levels = {}
for r in rows:
    for p in filter(None, r["purchases"].split(";")):
        levels[p] = levels.get(p, 0) + 1
for item in d["shop"]:
    assert item["count"] == levels.get(item["object"], 0), item
print("autopilot e2e: ok,", ", ".join("day %s $%s" % (r["day"], r["earned"]) for r in rows))
PY
