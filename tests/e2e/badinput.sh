#!/usr/bin/env bash
# Bad input from outside is refused with a message and exit code 2, never a crash and never a run
# that touches the save: command-line numbers, script files, script positions; and store texts that
# are not UTF-8 still give a valid dump.
set -uo pipefail
bin="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
fails=0
printf 'wait 1\n' > ok.txt

# expect CODE TEXT ARGS...: the exit code, and a piece of the message on stderr.
expect() {
  local code="$1" text="$2"
  shift 2
  "$bin" "$@" >out.txt 2>err.txt </dev/null
  local got=$?
  if [ "$got" != "$code" ] || { [ -n "$text" ] && ! grep -qF -- "$text" err.txt; }; then
    echo "FAIL: tobin $* -> exit $got (wanted $code with '$text'): $(head -c 300 err.txt)"
    fails=$((fails + 1))
  fi
}
run=(--headless --save-dir "$work/save" --script)

# Command-line numbers: whole, in range, nothing around them.
for size in 4294967936x1136 ' 640x1136' '640x1136 ' +100x+200 640x-1136 63x1136 640x8193 640 x1136 640x 640x1136x2 0x640x1136; do
  expect 2 "--size needs WxH" --size "$size" "${run[@]}" ok.txt
done
for seed in ' 5' '5 ' +5 -1 4294967296 99999999999999999999999 5x 0x10 ''; do
  expect 2 "--seed needs" --seed "$seed" "${run[@]}" ok.txt
done
expect 0 "" --size 1136x640 --seed 4294967295 "${run[@]}" ok.txt
expect 0 "" --size 64X8192 --seed 0 "${run[@]}" ok.txt

rm -rf save
# Script files: a folder, a missing file, one past the size limit (sparse, so it costs no disk).
mkdir folder.txt
truncate -s 65M big.txt
expect 2 "is a folder" "${run[@]}" folder.txt
expect 2 "no such file" "${run[@]}" missing.txt
expect 2 "scripts are limited to 67108864 bytes" "${run[@]}" big.txt
[ -e save ] && { echo "FAIL: a refused script made a save"; fails=$((fails + 1)); }

# The autopilot's options need the autopilot, all alike.
for opt in "--days 3" "--strategy greedy" "--csv x.csv" "--dump-dir dumps"; do
  expect 2 "${opt%% *} goes with --autopilot" $opt "${run[@]}" ok.txt
done

# A file the script asks for that cannot be written is an error naming it and the system's reason;
# the run goes on (the next dump is written) and ends with 2. No partial file is left behind.
printf 'wait 1\ndump /dev/full\nscreenshot missing/shot.png\ndump after.json\n' > outputs.txt
expect 2 "cannot write '/dev/full': No space left on device" "${run[@]}" outputs.txt
grep -qF "cannot write 'missing/shot.png': No such file or directory" err.txt \
  || { echo "FAIL: no message for the screenshot: $(head -c 300 err.txt)"; fails=$((fails + 1)); }
[ -s after.json ] || { echo "FAIL: the run stopped at the failed write"; fails=$((fails + 1)); }
[ -e missing ] && { echo "FAIL: a failed screenshot left a folder"; fails=$((fails + 1)); }

# Positions past what the world holds were an abort inside the physics engine.
for line in 'touch-begin 2 1e39 0' 'place-mouse 0 1e37' 'pointer-down w:1e300 0' 'place-mouse 0 50 nan 0'; do
  printf 'wait 1\n%s\nwait 5\n' "$line" > pos.txt
  expect 2 "pos.txt:2:" "${run[@]}" pos.txt
done
printf 'wait 1\nplace-mouse 0 900000 -1000000 1000000\nwait 30\ndump edge.json\n' > edge.txt
expect 0 "" "${run[@]}" edge.txt

# Messages show odd bytes escaped, never raw.
printf 'wait 1\n\x1b]0;title\x07\n' > ctl.txt
expect 2 "unknown command '\\x1b]0;title\\x07'" "${run[@]}" ctl.txt

# A long script is held compactly: 2.8 million lines in 20 MB.
python3 - <<'PY'
with open("long.txt", "w") as f:
    f.write("wait 0\npointer-move 1 2\n" * 1400000 + "dump long.json\n")
PY
python3 - "$bin" "$work" <<'PY' || fails=$((fails + 1))
import resource, subprocess, sys, os
bin, work = sys.argv[1], sys.argv[2]
r = subprocess.run([bin, "--headless", "--save-dir", work + "/save", "--script", "long.txt"], cwd=work)
peak_mb = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss / 1024
size_mb = os.path.getsize(os.path.join(work, "long.txt")) / 2**20
print("long script: %.0f MB held in a peak of %.0f MB" % (size_mb, peak_mb))
assert r.returncode == 0 and os.path.exists(os.path.join(work, "long.json")), r.returncode
# The game itself takes about 60 MB; the script may add a few times its own size.
assert peak_mb < 60 + 4 * size_mb, peak_mb
PY

# A store text that is not UTF-8 still dumps as valid JSON.
printf 'wait 1\nquit\n' > first.txt
"$bin" "${run[@]}" first.txt 2>/dev/null
python3 - <<'PY'
import sqlite3
db = sqlite3.connect("save/save.db")
db.execute("INSERT OR REPLACE INTO kv VALUES(CAST(x'6b6579ff' AS TEXT), 0, CAST(x'c3281b5b306d' AS TEXT), NULL)")
db.commit()
PY
printf 'wait 1\ndump bytes.json\n' > dump.txt
"$bin" "${run[@]}" dump.txt 2>/dev/null
python3 - <<'PY' || fails=$((fails + 1))
import json
d = json.load(open("bytes.json", encoding="utf-8"))
assert d["store"]["key\ufffd"] == "\ufffd(\x1b[0m", d["store"]
PY

# A save that cannot be read (a single byte here) is kept aside under a name of its own, and the
# menu tells the player so; the game starts fresh beside it.
mkdir -p kept && printf 'x' > kept/save.db
printf 'wait 70\ndump kept.json\n' > kept.txt
"$bin" --headless --save-dir "$work/kept" --script kept.txt 2>/dev/null
python3 - <<'PY' || fails=$((fails + 1))
import json, os, re
d = json.load(open("kept.json"))
aside = [n for n in os.listdir("kept") if n.startswith("save.db.broken-")]
assert len(aside) == 1 and open("kept/" + aside[0], "rb").read() == b"x", os.listdir("kept")
line = d["texts"]["SaveKeptAsideText"]
assert line == {"text": "Your saved game could not be read and was kept aside as " + aside[0], "shown": True}, line
PY

if [ "$fails" -ne 0 ]; then echo "badinput e2e: $fails failed"; exit 1; fi
echo "badinput e2e: ok"
