#!/usr/bin/env bash
# Runs one fuzz target for a set time from its seed corpus: run.sh TARGET SECONDS.
# Exit 0 when it ran clean; otherwise the log's end and the input that failed are shown.
set -uo pipefail
target="$1"
seconds="$2"
root="$(cd "$(dirname "$0")/../.." && pwd)"
work="$root/build/fuzz/run/$target"
rm -rf "$work/findings"
mkdir -p "$work/corpus" "$work/findings"
cp "$root/tests/fuzz/corpus/$target/"* "$work/corpus/"
flags=()
# A load leaves the game's scene of thousands of objects on the heap, and a leak check after every
# input would take most of the time; the soak watches the memory of a long game instead.
[ "$target" = store_load ] && flags+=(-detect_leaks=0)
echo "fuzz: $target for $seconds s"
"$root/build/fuzz/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 "${flags[@]}" -artifact_prefix="$work/findings/" "$work/corpus" >"$work/log.txt" 2>&1
code=$?
if [ "$code" -ne 0 ] || [ -n "$(ls -A "$work/findings")" ]; then
  tail -40 "$work/log.txt"
  echo "fuzz: $target FAILED (exit $code); the input is in $work/findings/"
  exit 1
fi
grep -E "^Done|stat::number_of_executed_units|stat::peak_rss_mb" "$work/log.txt" | tr '\n' ' '
echo
