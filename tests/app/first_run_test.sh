#!/usr/bin/env bash
# A new player's first run end to end: from a fresh data folder and a fixed
# seed, the first-run tutorial leads through the tutorial battle, its victory,
# the building, the keys-shortage popup, the level select, the pre-battle
# popup, the battle of level 1, its victory, the red envelopes, the level
# select, the level-up screen and back, into the battle of level 2. The input
# is played by the bot of tests/tools/record_battle.cpp in its road mode: it
# taps only what each tutorial overlay spotlights (each of the seventeen
# steps' holes checked to lie on the button the step names), what the tutorial battle's
# hints point at, the gift packs' take button and the three-star reward's
# collect button, and flies the two battles with one dragging finger. It is
# recorded afresh on each run (a script kept in the tree would go stale with
# any change of timing) and then replayed by the program from a fresh folder
# with the same seed: the trace shows the road's scenes in order, and the
# stores end in the tutorial's state. To record the script by hand:
#   tq_record_battle --data-dir EMPTY_DIR --seed 7 --input /dev/null --out road.txt --until "level start 2"
set -u
app="$1"
recorder="$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
. "$(dirname "$0")/sql.sh"

seed=7
: >"$work/nothing.txt"
said=$("$recorder" --data-dir "$work/record" --seed $seed --input "$work/nothing.txt" --out "$work/road.txt" \
    --until "level start 2" 2>"$work/err0") ||
    fail "the bot did not reach level 2: $(grep tq_record "$work/err0" | tail -2)"

seconds=$(awk '$1 == "wait" { s += $2 } END { print s + 1 }' "$work/road.txt")
data="$work/data"
out=$("$app" --headless --seed $seed --seconds "$seconds" --data-dir "$data" --input "$work/road.txt" --trace \
    2>"$work/err1") || fail "the replay exited $?: $(tail -3 "$work/err1")"
trace=$(echo "$out" | grep -E '^[0-9]+ [a-z]+ ')
road=$(echo "$trace" | awk '$2 == "scene" && $3 != "LoadingScene" { printf "%s ", $3 }
                           $2 == "level" && ($3 == "start" || $3 == "end") { printf "[%s] ", $3 " " $4 " " $5 }')
expected="HelloWorld KolGameScene [start 99 ] [end won 3] NewShengLiLayer NewJianZaoLayer XuanGuanLayer KolGameScene \
[start 1 ] [end won 3] NewShengLiLayer NewHongBaoLayer XuanGuanLayer ShengJiLayer XuanGuanLayer KolGameScene [start 2 ] "
[ "$road" = "$expected" ] || fail "the road: $road"

db="$data/toskData.tz"
value() { sql "$db" "select value from toskData where key = '$1'"; }
pref() { sed -n "s:.*<$1>\([^<]*\)</$1>.*:\1:p" "$data/UserDefault.xml"; }
[ "$(value GameZhiYin)" = "17" ] || fail "GameZhiYin is '$(value GameZhiYin)'"
[ "$(pref HongBaoGongNeng) $(pref ShengJiGongNengJieSuo)" = "1 1" ] ||
    fail "HongBaoGongNeng '$(pref HongBaoGongNeng)', ShengJiGongNengJieSuo '$(pref ShengJiGongNengJieSuo)'"
[ "$(value TuDiLevel)" = "1" ] || fail "the first field is at level '$(value TuDiLevel)'"
# The tutorial's key paid for the field; level 1's first three stars gave one more.
[ "$(value Game_YaoShi)" = "1" ] || fail "keys: '$(value Game_YaoShi)'"
[ "$(value Xing3Guan99) $(value Xing3Guan1)" = "1 1" ] || fail "three-star flags '$(value Xing3Guan99) $(value Xing3Guan1)'"
[ "$(value LevelNum1)" = "2" ] || fail "hero 1 is at level '$(value LevelNum1)'"
stats="$(value AggressivityNum1) $(value DefenseNum1) $(value PlayerHP1)"
[ "$stats" = "42 33 726" ] || fail "hero 1's stats are '$stats'"
[ "$(value LevelUnlock)" = "2" ] || fail "LevelUnlock is '$(value LevelUnlock)'"
[ "$(value GameTiLi)" = "$((120 - 6 - 6))" ] || fail "stamina '$(value GameTiLi)'"
# The next boot starts on the title menu, not in a battle.
next=$("$app" --headless --seed $seed --seconds 8 --data-dir "$data" --trace 2>"$work/err2") ||
    fail "the next boot exited $?: $(tail -3 "$work/err2")"
scenes=$(echo "$next" | awk '$2 == "scene" { printf "%s ", $3 }')
[ "$scenes" = "HelloWorld LoadingScene MainScene " ] || fail "the next boot shows: $scenes"
echo "first run test passed: $(echo "$said" | head -1)"
