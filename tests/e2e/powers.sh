#!/usr/bin/env bash
# The powers through the real binary: a launch shows the steering hand; the up arrow opens a glider,
# the down arrow fires an e-boost that closes it; a finger and the pointer swipe too; counters,
# flags, objects and texts show it in the dump. Bad key and field names stop the script.
set -euo pipefail
bin="$1"
here="$2"
source "$here/lib/e2e.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

{
  script_new_game
  script_launch -6 12
  cat <<'SCRIPT'
wait 5
dump hint.json
wait 55
set launch.gliderThisRound 2
set launch.eBoostThisRound 2
key-down up
wait 2
dump glide.json
key-up up
wait 58
key-down down
wait 1
key-up down
dump boost.json
wait 60
key-down down
wait 1
key-up down
wait 179
dump after.json
touch-begin 1 300 300
wait 1
touch-move 1 300 390
wait 1
touch-end 1 300 390
wait 1
dump touch.json
wait 130
pointer-down 320 700
wait 1
pointer-up 320 690
wait 1
dump pointer.json
SCRIPT
} > "$work/powers.txt"

(cd "$work" && "$bin" --headless --seed 5 --save-dir "$work/save" --script "$work/powers.txt")

python3 - "$work" <<'PY'
import json, os, sys
w = sys.argv[1]
d = {n: json.load(open(os.path.join(w, n + ".json"))) for n in ("hint", "glide", "boost", "after", "touch", "pointer")}

o = d["hint"]["objects"]
assert o["leftHand"]["shown"] and o["leftHand"]["local"] == [-27, 26], o["leftHand"]
assert not o["rightHand"]["shown"] and not o["ChatBox"]["shown"]

g = d["glide"]
assert g["objects"]["glider"]["shown"] and not g["objects"]["rocket"]["shown"], g["objects"]
assert g["mouse"]["flags"] == {"NoFeet": False, "NoHands": True}, g["mouse"]["flags"]
assert g["mouse"]["gravityScale"] == 1
assert g["launch"]["gliderThisRound"] == 1 and g["texts"]["gliderText"]["text"] == "1"
assert g["record"]["glidersUsedAllTime"] == 1 and g["record"]["glider"] == 0

b = d["boost"]
assert not b["objects"]["glider"]["shown"] and b["objects"]["rocket"]["shown"]
assert b["launch"]["usingEboost"] is True and b["launch"]["eBoostThisRound"] == 1
assert b["texts"]["boostText"]["text"] == "1" and b["record"]["boostUsedAllTime"] == 1
assert b["mouse"]["velocity"][1] > 390 and b["mouse"]["gravityScale"] == 5, b["mouse"]
assert b["mouse"]["flags"]["NoHands"] is True  # the glider's own routine clears it

a = d["after"]
assert a["launch"]["eBoostThisRound"] == 1, "a press inside the e-boost's 2 s costs nothing"
assert a["launch"]["usingEboost"] is False and a["mouse"]["flags"]["NoHands"] is False

t = d["touch"]
assert t["launch"]["gliderThisRound"] == 0 and t["objects"]["glider"]["shown"], t["launch"]
assert t["launch"]["fingerUp"] == [300, 390] and t["launch"]["fingerDown"] == [300, 390]

p = d["pointer"]
assert p["launch"]["firstClickPos"] == [320, 700] and p["launch"]["secondClickPos"] == [320, 690]
assert p["launch"]["eBoostThisRound"] == 0 and p["launch"]["usingEboost"] is True
print("powers e2e: ok")
PY

# A script with a bad line stops before running, naming the line.
check_bad() {
    printf 'wait 1\n%s\n' "$1" > "$work/bad.txt"
    set +e
    msg=$("$bin" --headless --save-dir "$work/save" --script "$work/bad.txt" 2>&1)
    code=$?
    set -e
    [[ $code -eq 2 && $msg == *"bad.txt:2"*"$2"* ]] || { echo "'$1': exit $code, '$msg'"; exit 1; }
}
check_bad "set launch.noSuchField 1" "no controller field named 'noSuchField'"
check_bad "set launch.gliderThisRound 1.5" "whole number"
check_bad "set launch.usingEboost 1" "true or false"
check_bad "set launch.letterPause 1e300" "float range"
check_bad "key-down tab" "needs a key"
check_bad "key-up" "takes 1 argument"
echo "powers e2e: bad lines rejected"
