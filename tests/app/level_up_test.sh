#!/usr/bin/env bash
# From a boot past the tutorial with the level-up unlocked
# ("ShengJiGongNengJieSuo" 1) and 5000 coins, a scripted player opens hero
# select, then the level-up screen, and levels hero 1 up once (its first
# level is free). The trace shows each scene and the spending report; the
# store holds level 2 with the level's attack, defence and hit points, and
# the coins are untouched. Back on hero select the player goes on to the pet
# screen, buys pet 1 for 1990 coins, equips it and starts level 1: the
# stores hold the bought and equipped pet and 3010 coins (before the free
# gift pack's 100), and the wingman flies and fires in the battle (its shots'
# picture is asked for).
set -u
app="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
. "$(dirname "$0")/sql.sh"

data="$work/data"
db="$data/toskData.tz"
value() { sql "$db" "select value from toskData where key = '$1'"; }

"$app" --headless --seconds 6 --data-dir "$data" >/dev/null 2>"$work/err0" || fail "first boot exited $?"
sql "$db" "update toskData set value = '1' where key = 'GameZhiYin'" >/dev/null
sed -i 's:<WanJuLingMei>0</WanJuLingMei>:<WanJuLingMei>1</WanJuLingMei><ShengJiGongNengJieSuo>1</ShengJiGongNengJieSuo>:' \
    "$data/UserDefault.xml"
sed -i 's:<Game_JinBiNum>0</Game_JinBiNum>:<Game_JinBiNum>5000</Game_JinBiNum>:' "$data/UserDefault.xml"
grep -q '<ShengJiGongNengJieSuo>1</ShengJiGongNengJieSuo>' "$data/UserDefault.xml" || fail "could not unlock the level-up"
grep -q '<Game_JinBiNum>5000</Game_JinBiNum>' "$data/UserDefault.xml" || fail "could not set the coins"

cat > "$work/input.txt" <<'IN'
wait 5
tap 240 100      # claim today's login reward
wait 1.5
tap 240 239      # close the reward
wait 0.5
tap 240 400      # the start area: hero select
wait 1.5
tap 131 204      # the level-up button
wait 1.5
tap 149 236      # level up once
wait 1
IN
out=$("$app" --headless --seconds 11.5 --data-dir "$data" --input "$work/input.txt" --trace 2>"$work/err1") ||
    fail "scripted run exited $?: $(tail -5 "$work/err1")"
scenes=$(echo "$out" | awk '$2 == "scene" { print $3 }' | tr '\n' ' ')
[ "$scenes" = "HelloWorld LoadingScene MainScene XuanMurraLayer ShengJiLayer " ] || fail "scenes: $scenes"
spends=$(echo "$out" | awk '$2 == "spend" { print $3, $4 }' | tr '\n' ',')
[ "$spends" = "coins 0," ] || fail "spending reports: '$spends'"
[ "$(value LevelNum1)" = "2" ] || fail "hero 1 is at level '$(value LevelNum1)'"
stats="$(value AggressivityNum1) $(value DefenseNum1) $(value PlayerHP1)"
[ "$stats" = "42 33 726" ] || fail "hero 1's stats are '$stats'"
grep -q '<Game_JinBiNum>5000</Game_JinBiNum>' "$data/UserDefault.xml" || fail "the free level-up took coins"
echo "level-up test passed"

# The pet: the same folder, the title again, hero select, the pet screen.
[ "$(value CW_JieSuo1) $(value CW_ZhuangBei1)" = "0 0" ] || fail "pet 1 is owned or equipped from the start"
cat > "$work/pets.txt" <<'IN'
wait 5
tap 240 400      # the start area: hero select
wait 1.5
tap 240 78       # hero select's go-on: the pet screen
wait 1.5
tap 240 213      # buy pet 1
wait 1
tap 240 213      # equip it
wait 1
tap 240 80       # start: the level select
wait 1
tap 241 196      # level 1: the pre-battle popup
wait 2.5
tap 344 193      # the popup's start: the loading screen, then the battle
wait 8.6
tap 240 89       # take the free gift pack that holds the fight (100 coins)
wait 14
IN
out=$("$app" --headless --seconds 36.5 --data-dir "$data" --input "$work/pets.txt" --trace --verbose 2>"$work/err2") ||
    fail "pet run exited $?: $(tail -5 "$work/err2")"
scenes=$(echo "$out" | awk '$2 == "scene" { print $3 }' | tr '\n' ' ')
case "$scenes" in
    "HelloWorld LoadingScene MainScene XuanMurraLayer ChongWuLayer XuanGuanLayer LoadingScene KolGameScene"*) ;;
    *) fail "pet run scenes: $scenes" ;;
esac
spends=$(echo "$out" | awk '$2 == "spend" { print $3, $4 }' | tr '\n' ',')
[ "$spends" = "coins 1990," ] || fail "pet run spending reports: '$spends'"
[ "$(value CW_JieSuo1) $(value CW_ZhuangBei1)" = "1 1" ] ||
    fail "pet 1 bought '$(value CW_JieSuo1)', equipped '$(value CW_ZhuangBei1)'"
# 5000 - 1990 for the pet + 100 from the gift pack.
grep -q '<Game_JinBiNum>3110</Game_JinBiNum>' "$data/UserDefault.xml" || fail "pet 1 did not cost 1990 of the 5000 coins"
echo "$out" | awk '$2 == "level" && $3 == "start" && $4 == "1"' | grep -q . || fail "level 1 did not start"
# Pet 1's wingman fires the shots of wingman kind 2.
grep -q 'huobandanmu_2.png' "$work/err2" || fail "no wingman in the battle: $(grep -c . "$work/err2") log lines"
echo "pet test passed"
