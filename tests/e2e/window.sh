#!/usr/bin/env bash
# A real window under a virtual X screen, ended from outside as players' machines end it: another
# program destroys the window (xdotool windowclose), the X connection is cut (windowkill), the
# terminal hangs up (SIGHUP), the session asks it to stop (SIGTERM). Each is a close: the game saves
# (a fresh store holds the whole record afterwards) and exits with 0. Skipped (77) without Xvfb and
# xdotool.
set -uo pipefail
bin="$1"
command -v Xvfb >/dev/null && command -v xdotool >/dev/null || { echo "window e2e: no Xvfb or xdotool, skipped"; exit 77; }
work="$(mktemp -d)"
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1280x24 >/dev/null 2>&1 &
xpid=$!
trap 'kill $xpid 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -1 "$work/display")"
fails=0

for end in windowclose windowkill hup term; do
  save="$work/save-$end"
  SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$bin" --save-dir "$save" >"$work/$end.log" 2>&1 &
  gpid=$!
  wid=""
  for _ in $(seq 100); do wid=$(xdotool search --pid $gpid 2>/dev/null | tail -1); [ -n "$wid" ] && break; sleep 0.1; done
  sleep 1.5  # the menu is up and the game has loaded its (empty) save
  case $end in
    windowclose|windowkill) xdotool $end "$wid" ;;
    hup) kill -HUP $gpid ;;
    term) kill -TERM $gpid ;;
  esac
  for _ in $(seq 100); do kill -0 $gpid 2>/dev/null || break; sleep 0.1; done
  wait $gpid
  code=$?
  keys=$(python3 -c "import sqlite3; print(sqlite3.connect('$save/save.db').execute('SELECT count(*) FROM kv').fetchone()[0])" 2>&1)
  if [ -z "$wid" ] || [ "$code" != 0 ] || [ "$keys" != 32 ]; then
    echo "FAIL: $end -> window '$wid', exit $code, $keys keys saved: $(tail -3 "$work/$end.log")"
    fails=$((fails + 1))
  fi
done

if [ "$fails" -ne 0 ]; then echo "window e2e: $fails failed"; exit 1; fi
echo "window e2e: ok"
