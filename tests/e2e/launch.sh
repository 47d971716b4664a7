#!/usr/bin/env bash
# The real binary, headless: a script launches the mouse; the dump shows the flight; the same seed
# and script give the same dump; a screenshot is not blank; bad scripts stop before running.
set -euo pipefail
bin="$1"
here="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

source "$here/lib/e2e.sh"

# From the loading screen and the menu into a new game; then press on the mouse in its pouch,
# pull it down, let go.
{
  script_new_game
  script_launch -5 20
  printf 'wait 1\ndump released.json\nwait 60\ndump flying.json\nscreenshot shot.png\nquit\n'
} > "$work/launch.txt"

run() { (cd "$1" && "$bin" --headless --seed 7 --save-dir "$1/save" --script "$work/launch.txt"); }
mkdir -p "$work/a" "$work/b"
run "$work/a"
run "$work/b"

python3 - "$work" <<'PY'
import json, sys, os
work = sys.argv[1]
def load(p): return json.load(open(os.path.join(work, p)))
released, flying = load("a/released.json"), load("a/flying.json")
assert released["launch"]["startedLaunch"] is True, released["launch"]
assert released["launch"]["notLaunched"] is True
assert flying["launch"]["notLaunched"] is False
assert flying["mouse"]["position"][1] > 100, flying["mouse"]
assert flying["launch"]["maxHeightReached"] > 100
assert flying["record"]["gameStarted"] is True
assert flying["record"]["firstGame"] is False
assert flying["texts"]["currentHeightText"]["text"].endswith(" ft")
assert flying["cameras"][0]["name"] == "MainCam"
assert flying["cameras"][0]["position"][1] > 75
# quit saves: the store holds the record; the first-launch hint was saved at the release
assert released["store"]["FirstGame"] == "False", released["store"]
for key in ("frame", "time", "record", "launch", "mouse", "cameras", "texts", "store", "log"):
    assert key in flying, key
# Determinism: same seed, same script, same dump (the log's save paths aside).
a, b = load("a/flying.json"), load("b/flying.json")
a.pop("log"); b.pop("log")
assert a == b, "dumps differ between two identical runs"
png = open(os.path.join(work, "a/shot.png"), "rb").read()
assert png[:8] == b"\x89PNG\r\n\x1a\n" and len(png) > 5000, len(png)
print("launch e2e: ok")
PY

# The saved game is in the save folder after quit.
test -f "$work/a/save/save.db"

# A bad script stops before running, naming the line, with exit code 2.
printf 'wait 1\nfly-to-mars\n' > "$work/bad.txt"
set +e
out="$("$bin" --headless --script "$work/bad.txt" --save-dir "$work/c" 2>&1)"
code=$?
set -e
test "$code" = 2 || { echo "expected exit 2, got $code"; exit 1; }
echo "$out" | grep -q "bad.txt:2" || { echo "message does not name the line: $out"; exit 1; }
test ! -e "$work/c/save.db" || { echo "a bad script must not run"; exit 1; }

printf 'wait x\n' > "$work/bad2.txt"
set +e
"$bin" --headless --script "$work/bad2.txt" --save-dir "$work/c" >/dev/null 2>&1
code=$?
set -e
test "$code" = 2
set +e
"$bin" --bogus >/dev/null 2>&1
code=$?
set -e
test "$code" = 2
"$bin" --help | grep -q -- "--headless"
"$bin" --version | grep -q "tobin"
echo "e2e ok"
