#!/usr/bin/env bash
# From a boot past the tutorial with hero 1 at level 5, 10 of its fragments
# and 190 diamonds, a scripted player opens hero select and the star-up
# screen, buys one star (10 fragments, 40 diamonds), then the maximum star
# through its confirmation (150 diamonds), is taken back to hero select,
# opens the firing-pattern preview panel (a tap on start meanwhile does
# nothing), closes it and goes on to the pet screen. The trace shows each
# scene and the one spending report (the maximum star's 150 diamonds); the
# store holds rank 3 with hero 1's fixed three-star values, no fragments and
# no diamonds.
set -u
app="$1"
shots="${2:-}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
. "$(dirname "$0")/sql.sh"

data="$work/data"
db="$data/toskData.tz"
value() { sql "$db" "select value from toskData where key = '$1'"; }
setValue() {
    sql "$db" "update toskData set value = '$2' where key = '$1'" >/dev/null
    [ "$(value "$1")" = "$2" ] || fail "could not set $1"
}

"$app" --headless --seconds 6 --data-dir "$data" >/dev/null 2>"$work/err0" || fail "first boot exited $?"
sql "$db" "update toskData set value = '1' where key = 'GameZhiYin'" >/dev/null
setValue LevelNum1 5
setValue JiaoSeSuiPian1 10
sed -i 's:<WanJuLingMei>0</WanJuLingMei>:<WanJuLingMei>1</WanJuLingMei>:' "$data/UserDefault.xml"
sed -i 's:<Game_ZuanShiNum>0</Game_ZuanShiNum>:<Game_ZuanShiNum>190</Game_ZuanShiNum>:' "$data/UserDefault.xml"
grep -q '<Game_ZuanShiNum>190</Game_ZuanShiNum>' "$data/UserDefault.xml" || fail "could not set the diamonds"

cat > "$work/input.txt" <<'IN'
wait 5
tap 240 100      # claim today's login reward
wait 1.5
tap 240 239      # close the reward
wait 0.5
tap 240 400      # the start area: hero select
wait 1.5
tap 348 204      # the star-up button (hero 1 is at level 5)
wait 1.5
tap 150 238      # one star for 10 fragments and 40 diamonds
wait 0.5
tap 330 239      # the one-click maximum star
wait 0.8
tap 317 238      # buy it for 150 diamonds; back to hero select 1.2 s later
wait 2.5
tap 420 590      # the firing-pattern preview panel
wait 1
tap 240 78       # start, under the panel: nothing
wait 0.5
tap 246 643      # close the panel
wait 0.8
tap 240 78       # start: on to the pet screen
wait 1
IN
out=$("$app" --headless --seconds 20 --data-dir "$data" --input "$work/input.txt" --trace 2>"$work/err1") ||
    fail "scripted run exited $?: $(tail -5 "$work/err1")"
scenes=$(echo "$out" | awk '$2 == "scene" { print $3 }' | tr '\n' ' ')
[ "$scenes" = "HelloWorld LoadingScene MainScene XuanMurraLayer ShengXingLayer XuanMurraLayer ChongWuLayer " ] ||
    fail "scenes: $scenes"
spends=$(echo "$out" | awk '$2 == "spend" { print $3, $4 }' | tr '\n' ' ')
[ "$spends" = "diamonds 150 " ] || fail "spending reports: $spends"
[ "$(value PlayerXingJi1)" = "3" ] || fail "hero 1 is at rank '$(value PlayerXingJi1)'"
stats="$(value AggressivityNum1) $(value DefenseNum1) $(value PlayerHP1)"
[ "$stats" = "1135 555 6229" ] || fail "hero 1's stats are '$stats'"
[ "$(value JiaoSeSuiPian1)" = "0" ] || fail "fragments left: '$(value JiaoSeSuiPian1)'"
grep -q '<Game_ZuanShiNum>0</Game_ZuanShiNum>' "$data/UserDefault.xml" || fail "diamonds: $(grep ZuanShi "$data/UserDefault.xml")"
echo "star-up test passed"
