#!/usr/bin/env bash
# From a boot past the tutorial that owns pet 1 and one key, a scripted player
# goes from the title through hero select and the pet screen to the level
# select, opens the building screen from its bottom bar and builds the field
# once. The trace shows the scenes; the store holds the field at level 1 and
# no key left.
set -u
app="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
. "$(dirname "$0")/sql.sh"
. "$(dirname "$0")/past_tutorial.sh"

data="$work/data"
db="$data/toskData.tz"
value() { sql "$db" "select value from toskData where key = '$1'"; }

# One key: the field's first level, and too few for the level select's
# building notice.
past_tutorial "$app" "$data" Game_YaoShi 1 || fail "could not prepare the folder: $(tail -3 "$data.boot")"
[ "$(value TuDiLevel)" = "0" ] || fail "the field starts at level '$(value TuDiLevel)'"

{
    road_to_level_select
    cat <<'IN'
wait 1
tap 199 51       # the bottom bar's building entry: the building screen
wait 2           # the opening cloud passes in 1 s
tap 225 329      # the field's upgrade button
wait 5           # its construction and celebration
IN
} >"$work/input.txt"
out=$("$app" --headless --seconds 20 --data-dir "$data" --input "$work/input.txt" --trace 2>"$work/err1") ||
    fail "scripted run exited $?: $(tail -5 "$work/err1")"
trace=$(echo "$out" | grep -E '^[0-9]+ [a-z]+ ')
scenes=$(echo "$trace" | awk '$2 == "scene" { print $3 }' | tr '\n' ' ')
[ "$scenes" = "HelloWorld LoadingScene MainScene XuanMurraLayer ChongWuLayer XuanGuanLayer NewJianZaoLayer " ] ||
    fail "scenes: $scenes"
echo "$trace" | grep -q 'effect play MainUI/sound/tiliadd.ogg' || fail "no press sound of the field"
echo "$trace" | grep -q 'effect play MainUI/sound/huanHu.ogg' || fail "no celebration"
[ "$(value TuDiLevel)" = "1" ] || fail "the field is at level '$(value TuDiLevel)', not 1"
[ "$(value Game_YaoShi)" = "0" ] || fail "'$(value Game_YaoShi)' keys left, not 0"
[ "$(value JianZaoZhong)" = "0" ] || fail "a build is still recorded as running: '$(value JianZaoZhong)'"
echo "building test passed"
