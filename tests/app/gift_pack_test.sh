#!/usr/bin/env bash
# The tutorial's free gift pack end to end: on a first launch the pack opens
# when the fight starts and holds the battle (the hero does not fire); taking
# it with two quick taps on its button pays 100 coins once and lets the
# battle run on (the hero fires). The taps are timed from the first run's
# level start, so the check does not depend on how long the loading takes.
set -u
app="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

first_frame() { echo "$1" | grep -E "^[0-9]+ $2" | head -1 | cut -d' ' -f1; }
coins() { grep -o '<Game_JinBiNum>[0-9]*' "$1/UserDefault.xml" 2>/dev/null | grep -o '[0-9]*$'; }

out=$("$app" --headless --seconds 14 --data-dir "$work/first" --trace 2>"$work/err1") ||
    fail "headless run exited $?: $(tail -5 "$work/err1")"
start=$(first_frame "$out" 'level start 99$')
[ -n "$start" ] || fail "the tutorial level never started"
[ -z "$(first_frame "$out" 'hero fire ')" ] || fail "the hero fired with the gift pack open"
before=$(coins "$work/first")
before=${before:-0}

tap=$(awk -v f="$start" 'BEGIN { printf "%.3f", f / 60.0 + 0.5 }')
cat >"$work/take.txt" <<SCRIPT
wait $tap
tap 240 89
wait 0.05
tap 240 89
SCRIPT
out=$("$app" --headless --seconds 14 --data-dir "$work/second" --trace --input "$work/take.txt" 2>"$work/err2") ||
    fail "take run exited $?: $(tail -5 "$work/err2")"
start2=$(first_frame "$out" 'level start 99$')
fire=$(first_frame "$out" 'hero fire ')
[ -n "$fire" ] || fail "the battle did not run on after the pack was taken"
[ "$fire" -gt "$start2" ] || fail "the hero fired at frame $fire, before the level start at $start2"
after=$(coins "$work/second")
[ "${after:-0}" -eq $((before + 100)) ] || fail "coins $before -> ${after:-none}, not +100"
echo "gift pack test passed: level start at frame $start2, fire at $fire, coins $before -> $after"
