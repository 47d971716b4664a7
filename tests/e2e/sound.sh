#!/usr/bin/env bash
# The music through the views and the rocket packs' roar, headless: the menu's theme, the flight's
# (the packs roaring only while held), the landing's piece played once, the shop's theme again,
# and the ending's anthem.
set -euo pipefail
bin="$1"
here="$2"
source "$here/lib/e2e.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

{
  printf 'wait 60\ndump menu.json\nclick btnNewGame\nwait 5\n'
  script_launch -3 12
  cat <<'SCRIPT'
wait 30
pointer-down 40 600
wait 10
dump holding.json
pointer-up 40 600
wait 2
dump released.json
wait 2400
dump landed.json
click collectButton
wait 5
dump shop.json
click LaunchButton
wait 5
SCRIPT
  script_launch -3 12
  printf 'wait 30\nplace-mouse 0 14470 0 600\nwait 30\ndump ending.json\n'
} > "$work/script.txt"
(cd "$work" && "$bin" --headless --seed 3 --save-dir "$work/save" --script "$work/script.txt" 2>/dev/null)

python3 - "$work" <<'PY'
import json, os, sys
w = sys.argv[1]
d = lambda n: json.load(open(os.path.join(w, n + ".json")))["audio"]
def expect(name, clip, loop, loops_on=None):
    a = d(name)
    assert a["clip"] == clip and a["playing"] is True and a["loop"] is loop, (name, a)
    assert a["paused"] is False, (name, a)
    if loops_on is not None:
        assert a["loopsOn"] == loops_on, (name, a["loopsOn"])
expect("menu", "launchWaitingMusic", True, [])
expect("holding", "inAirMusic", True, ["Mouse"])
expect("released", "inAirMusic", True, [])
expect("landed", "completeMusic", False, [])
expect("shop", "launchWaitingMusic", True, [])
expect("ending", "completeGameMusic", True, [])
print("sound: 6 views checked")
PY
