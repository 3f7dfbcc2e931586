#!/usr/bin/env bash
# A battle won by input alone, and replayed: from a boot past the tutorial,
# the battle recorder (tests/tools/record_battle.cpp) plays the road from the
# title into level 1 and the battle itself with one dragging finger, and
# writes the whole run as an --input script. The program, started with the
# same seed on a copy of the same data folder, replays that script to the
# same victory on the same frame, and a second replay prints the very same
# trace, while under another seed the same input meets another battle. To
# record such a script for another test:
#   tq_record_battle --data-dir COPY --seed N --input ROAD --out SCRIPT --level L
set -u
app="$1"
recorder="$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
. "$(dirname "$0")/sql.sh"
. "$(dirname "$0")/past_tutorial.sh"

data="$work/data"
past_tutorial "$app" "$data" || fail "could not prepare the folder: $(tail -3 "$data.boot")"
{
    road_to_level_select
    cat <<'IN'
wait 2
tap 241 196      # level 1: the pre-battle popup
wait 2.5
tap 344 193      # start
wait 1
IN
} >"$work/road.txt"

seed=7
cp -r "$data" "$work/record"
cp -r "$data" "$work/replay1"
cp -r "$data" "$work/replay2"
said=$("$recorder" --data-dir "$work/record" --seed $seed --input "$work/road.txt" --out "$work/won.txt" --level 1 \
    2>"$work/err1") || fail "the recorder did not win: $(grep tq_record "$work/err1" | tail -2)"
won=$(echo "$said" | sed -n 's/^won on frame \([0-9]*\).*/\1/p')
[ -n "$won" ] || fail "the recorder said: $said"

seconds=$(awk '$1 == "wait" { s += $2 } END { print s + 1 }' "$work/won.txt")
replay() {
    "$app" --headless --seed "${2:-$seed}" --seconds "$seconds" --data-dir "$1" --input "$work/won.txt" --trace \
        2>/dev/null |
        grep -E '^[0-9]+ [a-z]+ '
}
trace1=$(replay "$work/replay1") || fail "the replay exited $?"
echo "$trace1" | grep -qx "$won level end won [0-9]*" ||
    fail "the replay did not win on frame $won: $(echo "$trace1" | awk '$2 == "level"' | tail -2)"
echo "$trace1" | awk '$2 == "scene" { s = $3 } END { exit s != "NewShengLiLayer" }' ||
    fail "the replay does not end on the victory screen"
trace2=$(replay "$work/replay2")
[ "$trace1" = "$trace2" ] || fail "two replays differ: $(diff <(echo "$trace1") <(echo "$trace2") | head -4)"
# The seed is what is replayed: under another seed the same input meets
# another battle.
cp -r "$data" "$work/replay3"
trace3=$(replay "$work/replay3" $((seed + 1)))
[ "$trace3" != "$trace1" ] || fail "another seed replayed the same battle"
echo "recorded battle test passed (won on frame $won)"
