#!/usr/bin/env bash
# From a boot past the tutorial with the level-up unlocked
# ("ShengJiGongNengJieSuo" 1) and 5000 coins, a scripted player opens hero
# select, then the level-up screen, and levels hero 1 up once (its first
# level is free). The trace shows each scene; the store holds level 2 with
# the level's attack, defence and hit points, and the coins are untouched.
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
[ "$(value LevelNum1)" = "2" ] || fail "hero 1 is at level '$(value LevelNum1)'"
stats="$(value AggressivityNum1) $(value DefenseNum1) $(value PlayerHP1)"
[ "$stats" = "42 33 726" ] || fail "hero 1's stats are '$stats'"
grep -q '<Game_JinBiNum>5000</Game_JinBiNum>' "$data/UserDefault.xml" || fail "the free level-up took coins"
echo "level-up test passed"
