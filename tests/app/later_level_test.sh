#!/usr/bin/env bash
# A later level flown from the level select to its victory screen by input
# alone: level 17 (captive cages in steps 5 and 14, an elite finale) with hero
# 1 at level 1, who dies on the way. The battle recorder
# (tests/tools/record_battle.cpp) taps level 17's slot on the chapter the
# level select opens on, starts it from the pre-battle popup, flies the
# battle and takes each revive the offer gives. The program replays the
# recorded script from a copy of the same folder: level 17 starts, runs its
# sixteen steps, the hero is revived, and the level ends won on the same
# frame, on the victory screen.
set -u
app="$1"
recorder="$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
. "$(dirname "$0")/sql.sh"
. "$(dirname "$0")/past_tutorial.sh"

data="$work/data"
past_tutorial "$app" "$data" LevelUnlock 17 || fail "could not prepare the folder: $(tail -3 "$data.boot")"
{
    road_to_level_select
    cat <<'IN'
wait 2
tap 292 271      # level 17 on chapter 4, where the level select opens: the pre-battle popup
wait 2.5
tap 344 193      # start
wait 1
IN
} >"$work/road.txt"

seed=7
cp -r "$data" "$work/record"
cp -r "$data" "$work/replay"
said=$("$recorder" --data-dir "$work/record" --seed $seed --input "$work/road.txt" --out "$work/won.txt" --level 17 \
    2>"$work/err1") || fail "the recorder did not win level 17: $(grep tq_record "$work/err1" | tail -2)"
won=$(echo "$said" | sed -n 's/^won on frame \([0-9]*\).*/\1/p')
[ -n "$won" ] || fail "the recorder said: $said"
seconds=$(awk '$1 == "wait" { s += $2 } END { print s + 1 }' "$work/won.txt")
trace=$("$app" --headless --seed $seed --seconds "$seconds" --data-dir "$work/replay" --input "$work/won.txt" \
    --trace 2>/dev/null | grep -E '^[0-9]+ [a-z]+ ')
echo "$trace" | grep -Eq '^[0-9]+ level start 17$' || fail "level 17 did not start"
echo "$trace" | grep -Eq '^[0-9]+ level step 16$' || fail "level 17 did not reach its finale"
echo "$trace" | grep -q 'sfx_kaQor_revive' || fail "the hero was never revived (the test no longer shows the offer answered)"
echo "$trace" | grep -qx "$won level end won [1-3]" ||
    fail "level 17 was not won on frame $won: $(echo "$trace" | awk '$2 == "level"' | tail -2)"
echo "$trace" | awk '$2 == "scene" { s = $3 } END { exit s != "NewShengLiLayer" }' ||
    fail "the replay does not end on the victory screen"
echo "later level test passed: $said"
