#!/usr/bin/env bash
# The first launch end to end: a fresh data folder reaches the tutorial
# battle, whose hero rises and whose goal panel docks (the fight starts)
# under the free gift pack; once the pack is taken the hero fires, and a drag
# by (+100, +50) moves the hero by exactly that much. The tap and the drag are
# timed from the first run's dock, so the check does not depend on how long
# the loading takes.
set -u
app="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# First frame of the first trace line of a kind and text ("" when absent).
first_frame() { echo "$1" | grep -E "^[0-9]+ $2" | head -1 | cut -d' ' -f1; }

out=$("$app" --headless --seconds 14 --data-dir "$work/first" --trace 2>"$work/err1") ||
    fail "headless run exited $?: $(tail -5 "$work/err1")"
battle=$(first_frame "$out" 'scene (Vantor::)?KolGameScene$')
[ -n "$battle" ] || fail "no tutorial battle within 14 s; scenes: $(echo "$out" | grep ' scene ' | tr '\n' ';')"
rise=$(first_frame "$out" 'hero rise ')
fight=$(first_frame "$out" 'hero fight ')
[ -n "$rise" ] || fail "the hero never rose (battle at frame $battle)"
[ -n "$fight" ] || fail "the goal panel never docked (rise at frame $rise)"
[ "$battle" -le "$rise" ] && [ "$rise" -lt "$fight" ] || fail "out of order: battle $battle, rise $rise, dock $fight"
echo "$out" | grep -Eq "^$fight hero fight 240\.0,300\.0$" || fail "the fight did not start with the hero at (240, 300)"

# Half a second after the dock the gift pack's take button, half a second
# later a tap that closes the first tutorial hint (the hero cannot be dragged
# while it is up), half a second later: down, two moves, up.
take=$(awk -v f="$fight" 'BEGIN { printf "%.3f", f / 60.0 + 0.5 }')
awk -v s="$take" 'BEGIN { if (s > 12.0) exit 1 }' || fail "the dock at frame $fight leaves no time to drag"
cat >"$work/drag.txt" <<SCRIPT
wait $take
tap 240 89
wait 0.5
tap 240 600
wait 0.5
down 200 400
wait 0.05
move 250 420
wait 0.05
move 300 450
wait 0.05
up 300 450
SCRIPT
out=$("$app" --headless --seconds 14 --data-dir "$work/second" --trace --input "$work/drag.txt" 2>"$work/err2") ||
    fail "drag run exited $?: $(tail -5 "$work/err2")"
fight2=$(first_frame "$out" 'hero fight ')
fire=$(first_frame "$out" 'hero fire ')
[ -n "$fire" ] || fail "the hero never fired after the pack was taken (fight at frame $fight2)"
[ "$fight2" -le "$fire" ] || fail "the hero fired at frame $fire, before the dock at frame $fight2"
touch=$(echo "$out" | grep -E '^[0-9]+ hero touch ' | head -1)
release=$(echo "$out" | grep -E '^[0-9]+ hero release ' | head -1)
[ -n "$touch" ] || fail "the drag's touch did not reach the hero"
[ -n "$release" ] || fail "the drag's release did not reach the hero"
[ "$(echo "$touch" | cut -d' ' -f1)" -gt "$fight2" ] || fail "the touch came before the dock ($touch; dock $fight2)"
read -r x1 y1 <<<"$(echo "$touch" | cut -d' ' -f4 | tr ',' ' ')"
read -r x2 y2 <<<"$(echo "$release" | cut -d' ' -f4 | tr ',' ' ')"
awk -v a="$x1" -v b="$y1" -v c="$x2" -v d="$y2" 'BEGIN { exit !((c - a == 100) && (d - b == 50)) }' ||
    fail "the hero moved from ($x1, $y1) to ($x2, $y2), not by (100, 50)"
echo "hero drag test passed: dock at frame $fight, hero ($x1, $y1) -> ($x2, $y2)"
