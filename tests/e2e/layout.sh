#!/usr/bin/env bash
# The screens as a landscape window shows them, read from the dump's "ui": the flight figures run
# across the top, the shop's cards stand in four columns, and every text's lines ("ink") lie in its
# box and in its card, drawn at least 14 px tall ("px"); a small portrait window allows 12 px.
set -euo pipefail
bin="$1"
here="$2"
source "$here/lib/e2e.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

{
  script_new_game 5
  echo "dump flight.json"
  script_launch -3 12
  printf 'wait 2600\ndump report.json\nclick collectButton\nwait 5\nset money 99999999.99\nwait 2\ndump shop.json\n'
} > "$work/play.txt"
for size in 1136x640 480x800; do
  mkdir -p "$work/$size"
  (cd "$work/$size" && "$bin" --headless --seed 5 --size "$size" --save-dir save --script "$work/play.txt" 2>/dev/null)
done

python3 - "$work" <<'PY'
import json, os, sys
w = sys.argv[1]

def inside(a, b, slack=0.5):
    return (a[0] >= b[0] - slack and a[1] >= b[1] - slack and a[0] + a[2] <= b[0] + b[2] + slack
            and a[1] + a[3] <= b[1] + b[3] + slack)

for size, floor in (("1136x640", 14), ("480x800", 12)):
    W, H = map(int, size.split("x"))
    for view in ("flight", "report", "shop"):
        ui = json.load(open(os.path.join(w, size, view + ".json")))["ui"]
        texts = {n: e for n, e in ui.items() if "ink" in e}
        assert texts, (size, view)
        for name, e in texts.items():
            assert e["px"] >= floor, (size, view, name, e)
            assert inside(e["ink"], e["rect"]), (size, view, name, e)
            assert inside(e["rect"], [0, 0, W, H]), (size, view, name, e)
        if view == "shop":
            cards = [n[:-4] for n in ui if n.endswith("ItemCost")]
            assert len(cards) == 12, cards
            for card in cards:
                for part in ("Name", "Desc", "Cost", "Level"):
                    e = ui.get(card + part)
                    if e and "ink" in e:
                        assert inside(e["ink"], ui[card]["rect"]), (size, card + part, e, ui[card])
            if W > H:
                columns = sorted({round(ui[c]["rect"][0]) for c in cards})
                assert len(columns) == 4, columns
        if view == "flight" and W > H:
            bar = ui["TopBar"]["rect"]
            assert bar[2] >= 0.9 * W, bar
            for name in ("currentHeightText", "hudDayText", "hudCashText", "gliderText"):
                assert inside(ui[name]["rect"], bar), (name, ui[name], bar)
print("layout e2e: ok")
PY
