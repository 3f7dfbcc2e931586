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

data="$work/data"
db="$data/toskData.tz"
value() { sql "$db" "select value from toskData where key = '$1'"; }

"$app" --headless --seconds 6 --data-dir "$data" >/dev/null 2>"$work/err0" || fail "first boot exited $?"
sql "$db" "update toskData set value = '17' where key = 'GameZhiYin'" >/dev/null
sql "$db" "update toskData set value = '1' where key = 'CW_JieSuo1'" >/dev/null
# One key: the field's first level, and too few for the level select's
# building notice.
sql "$db" "update toskData set value = '1' where key = 'Game_YaoShi'" >/dev/null
[ "$(value Game_YaoShi)" = "1" ] || fail "could not give the folder a key"
[ "$(value TuDiLevel)" = "0" ] || fail "the field starts at level '$(value TuDiLevel)'"
# Today's toy notice already seen, so that it does not lie over the reward.
sed -i 's:<WanJuLingMei>0</WanJuLingMei>:<WanJuLingMei>1</WanJuLingMei>:' "$data/UserDefault.xml"

cat > "$work/input.txt" <<'IN'
# the title is up after about 4.4 s, with the login reward on it
wait 5
tap 240 100      # claim today's reward
wait 1.5
tap 240 239      # close the reward
wait 0.5
tap 240 400      # the start area: hero select
wait 1.5
tap 240 78       # hero select's go-on: the pet screen
wait 1.5
tap 240 80       # the pet screen's start: the level select
wait 1
tap 199 51       # the bottom bar's building entry: the building screen
wait 2           # the opening cloud passes in 1 s
tap 225 329      # the field's upgrade button
wait 5           # its construction and celebration
IN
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
