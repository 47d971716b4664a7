#!/usr/bin/env bash
# The Debian package as a player gets it: extracted into a scratch root (dpkg -x; nothing is installed
# on the machine), every file where the desktop and Debian look for it, the desktop's validators
# content, and the extracted game run headless from a folder of its own with a short script.
# Usage: package.sh PACKAGE.deb SOURCE_DIR
set -euo pipefail
deb="$(realpath "$1")"
src="$(realpath "$2")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "package: $*" >&2; exit 1; }

dpkg -x "$deb" "$work/root"
id=io.github.tobintomars.TobinToMars
usr="$work/root/usr"
for f in bin/tobin "share/applications/$id.desktop" "share/metainfo/$id.metainfo.xml" share/man/man6/tobin.6.gz \
         share/doc/tobin-to-mars/copyright share/icons/hicolor/{64x64,128x128,256x256}/apps/$id.png; do
  [[ -f "$usr/$f" ]] || fail "no /usr/$f in the package"
done
desktop-file-validate "$usr/share/applications/$id.desktop" || fail "desktop-file-validate refused the launcher"
appstreamcli validate --no-net "$usr/share/metainfo/$id.metainfo.xml" || fail "appstreamcli refused the metainfo"

depends="$(dpkg-deb -f "$deb" Depends)"
for p in fonts-dejavu-core libsdl2-2.0-0 libsdl2-ttf-2.0-0 libbox2d2 libsqlite3-0 libpng16-16; do
  [[ ",$depends" == *", $p"* || "$depends" == "$p"* ]] || fail "Depends lacks $p: $depends"
done
# The installed game must not reach back into the tree it was built from.
if strings "$usr/bin/tobin" | grep -qF "$src"; then fail "the binary names the source folder $src"; fi
# The man page lists every option of the README's command-line table.
man="$(zcat "$usr/share/man/man6/tobin.6.gz" | sed 's/\\-/-/g')"
options="$(grep '^| `--' "$src/README.md" | grep -o '`--[a-z-]*' | tr -d '`')"
[[ "$(wc -l <<<"$options")" -ge 10 ]] || fail "the README's command-line table was not found"
for option in $options; do
  grep -qF -- "$option" <<<"$man" || fail "the man page lacks $option"
done

mkdir "$work/elsewhere"
cd "$work/elsewhere"
"$usr/bin/tobin" --version | grep -q '^tobin ' || fail "--version"
cat > play.txt <<'SCRIPT'
# New Game with the pad's A, a look at the slingshot, a pull and a launch.
wait 60
pad-button a down
wait 1
pad-button a up
wait 5
pad-button a down
pad-axis left-y -1
wait 10
pad-button a up
pad-axis left-y 0
wait 60
dump flight.json
screenshot flight.png
quit
SCRIPT
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$usr/bin/tobin" --headless --seed 3 --save-dir "$work/save" \
  --script play.txt 2>"$work/log" || { cat "$work/log"; fail "the extracted game failed"; }
python3 - "$work" "$usr/share/icons/hicolor" "$id" <<'PY'
import json, os, struct, sys
work, icons, app = sys.argv[1:4]
d = json.load(open(os.path.join(work, "elsewhere/flight.json")))
assert d["scene"] == "Game", d["scene"]
assert d["launch"]["notLaunched"] is False and d["mouse"]["position"][1] > 60, (d["launch"], d["mouse"])
assert os.path.getsize(os.path.join(work, "save/save.db")) > 0
png = open(os.path.join(work, "elsewhere/flight.png"), "rb").read()
assert png[:8] == b"\x89PNG\r\n\x1a\n" and len(png) > 5000, len(png)
for size in (64, 128, 256):
    head = open(os.path.join(icons, f"{size}x{size}/apps/{app}.png"), "rb").read(32)
    w, h = struct.unpack(">II", head[16:24])
    assert (w, h) == (size, size) and head[25] == 6, (size, w, h, head[25])  # RGBA
print("package: ok")
PY
