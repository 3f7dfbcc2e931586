#!/usr/bin/env bash
# A hammer level from a boot: with level 3 unlocked and hero 1 at level 5,
# strong enough for it, the battle recorder (tests/tools/record_battle.cpp) goes from the
# title to level 3's pre-battle popup and plays the battle by input alone,
# striking with the hammer button whenever hammer time gives it. The program
# replays the recorded script from a copy of the same folder: level 3 starts,
# hammer time comes (its slow-down sound), and the level ends won on the
# victory screen.
set -u
app="$1"
recorder="$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
. "$(dirname "$0")/sql.sh"
. "$(dirname "$0")/past_tutorial.sh"

data="$work/data"
past_tutorial "$app" "$data" LevelUnlock 3 LevelNum1 5 ||
    fail "could not prepare the folder: $(tail -3 "$data.boot")"
{
    road_to_level_select
    cat <<'IN'
wait 2
tap 322 370      # level 3: the pre-battle popup
wait 2.5
tap 344 193      # start
wait 1
IN
} >"$work/road.txt"

seed=7
cp -r "$data" "$work/record"
cp -r "$data" "$work/replay"
said=$("$recorder" --data-dir "$work/record" --seed $seed --input "$work/road.txt" --out "$work/won.txt" --level 3 \
    2>"$work/err1") || fail "the recorder did not win level 3: $(grep tq_record "$work/err1" | tail -2)"
seconds=$(awk '$1 == "wait" { s += $2 } END { print s + 1 }' "$work/won.txt")
trace=$("$app" --headless --seed $seed --seconds "$seconds" --data-dir "$work/replay" --input "$work/won.txt" \
    --trace 2>/dev/null | grep -E '^[0-9]+ [a-z]+ ')
echo "$trace" | grep -Eq '^[0-9]+ level start 3$' || fail "level 3 did not start"
echo "$trace" | grep -q 'sfx_slowDownMoment' || fail "no hammer time in the battle"
echo "$trace" | grep -Eq '^[0-9]+ level end won [1-3]$' ||
    fail "level 3 was not won: $(echo "$trace" | awk '$2 == "level"' | tail -2)"
echo "$trace" | awk '$2 == "scene" { s = $3 } END { exit s != "NewShengLiLayer" }' ||
    fail "the replay does not end on the victory screen"
echo "hammer battle test passed: $said"
