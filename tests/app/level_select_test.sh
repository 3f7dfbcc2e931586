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

data="$work/data"
db="$data/toskData.tz"
value() { sql "$db" "select value from toskData where key = '$1'"; }

"$app" --headless --seconds 6 --data-dir "$data" >/dev/null 2>"$work/err0" || fail "first boot exited $?"
sql "$db" "update toskData set value = '17' where key = 'GameZhiYin'" >/dev/null
sql "$db" "update toskData set value = '1' where key = 'CW_JieSuo1'" >/dev/null
[ "$(value CW_JieSuo1)" = "1" ] || fail "could not give the folder pet 1"
# Today's toy notice already seen, so that it does not lie over the reward.
sed -i 's:<WanJuLingMei>0</WanJuLingMei>:<WanJuLingMei>1</WanJuLingMei>:' "$data/UserDefault.xml"
stamina=$(value GameTiLi)
[ "$stamina" -ge 6 ] || fail "the prepared folder has only '$stamina' stamina"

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
tap 241 196      # level 1 on chapter 1's card: the pre-battle popup
wait 2.5
tap 344 193      # the popup's start: stamina spent, the loading screen
wait 12
IN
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
