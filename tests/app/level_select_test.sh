#!/usr/bin/env bash
# From a boot past the tutorial that owns pet 1, a scripted player goes from
# the title through hero select and the pet screen to the level select, taps
# level 1, and starts it from the pre-battle popup. The trace shows each scene
# up to the battle and the level director starting level 1; the start cost 6
# stamina in the store.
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

past_tutorial "$app" "$data" || fail "could not prepare the folder: $(tail -3 "$data.boot")"
stamina=$(value GameTiLi)
[ "$stamina" -ge 6 ] || fail "the prepared folder has only '$stamina' stamina"

{
    road_to_level_select
    cat <<'IN'
wait 1
tap 241 196      # level 1 on chapter 1's card: the pre-battle popup
wait 2.5
tap 344 193      # the popup's start: stamina spent, the loading screen
wait 12
IN
} >"$work/input.txt"
out=$("$app" --headless --seconds 27 --data-dir "$data" --input "$work/input.txt" --trace 2>"$work/err1") ||
    fail "scripted run exited $?: $(tail -5 "$work/err1")"
trace=$(echo "$out" | grep -E '^[0-9]+ [a-z]+ ')
scenes=$(echo "$trace" | awk '$2 == "scene" { print $3 }' | tr '\n' ' ')
case "$scenes" in
    "HelloWorld LoadingScene MainScene XuanMurraLayer ChongWuLayer XuanGuanLayer LoadingScene KolGameScene"*) ;;
    *) fail "scenes: $scenes" ;;
esac
echo "$trace" | awk '$2 == "level" && $3 == "start" && $4 == "1"' | grep -q . ||
    fail "no 'level start 1' in the trace: $(echo "$trace" | awk '$2 == "level"' | head -3)"
[ "$(value GameTiLi)" = "$((stamina - 6))" ] || fail "stamina '$(value GameTiLi)', not $stamina - 6"
echo "level select test passed"
