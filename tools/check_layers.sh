#!/usr/bin/env bash
# The layers' include rules, checked on every file in git:
#  - game/ includes no SDL, Box2D, SQLite or libpng header (nor a backend's header that names their
#    types), and nothing from app/ or tools/;
#  - platform/ includes nothing from game/ or app/;
#  - an SDL header appears only in a backend folder (platform/*/sdl/) and in platform/window/;
#  - no folder of platform/ holds a single file, unless it is a backend's (sdl/, web/).
# A file outside those that must include SDL is named in ALLOWED_SDL with the reason in the file.
set -euo pipefail
cd "$(dirname "$0")/.."
ALLOWED_SDL=()
fail=0
report() { echo "layers: $1"; fail=1; }

sources=$(git ls-files 'game/*.cpp' 'game/*.h' 'platform/*.cpp' 'platform/*.h')
for f in $sources; do
  includes=$(grep -E '^\s*#\s*include' "$f" || true)
  case "$f" in
    game/*)
      echo "$includes" | grep -Eq '[<"](SDL|SDL2/|box2d/|sqlite3|png)' && report "$f includes an engine library header"
      # The engine's own headers that name those libraries' types.
      echo "$includes" | grep -Eq '"platform/([a-z]+/)*sdl/|"platform/physics/Box2dBridge\.h"' &&
        report "$f includes a backend's header"
      echo "$includes" | grep -Eq '"(app|tools)/' && report "$f includes app/ or tools/"
      ;;
    platform/*)
      echo "$includes" | grep -Eq '"(game|app)/' && report "$f includes game/ or app/"
      if echo "$includes" | grep -Eq '[<"](SDL|SDL2/)'; then
        case "$f" in
          platform/*/sdl/*|platform/window/*) ;;
          *) printf '%s\n' "${ALLOWED_SDL[@]}" | grep -qx "$f" || report "$f includes SDL outside a backend folder" ;;
        esac
      fi
      ;;
  esac
done
loose=$(find platform -maxdepth 1 -type f)
[ -z "$loose" ] || report "files loose in platform/: $loose"
while read -r d; do
  case "$d" in */sdl | */web) continue ;; esac  # a backend may be one file
  n=$(find "$d" -maxdepth 1 -type f | wc -l)
  [ "$n" -ne 1 ] || report "$d holds a single file"
done < <(find platform -mindepth 1 -type d)
[ "$fail" = 0 ] && echo "layers: game/, platform/ and the backends keep their includes apart"
exit "$fail"
