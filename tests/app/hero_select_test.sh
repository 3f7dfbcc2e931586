#!/usr/bin/env bash
# From a boot past the tutorial (a data folder prepared by a first boot, with
# the tutorial marked done), a scripted player claims the login reward on the
# title, opens hero select, swipes to hero 2 and goes back to the title with
# the top bar's back button. The trace shows each scene, the reward's prize
# is in the store, and the swipe greeted hero 2 with one of its voices; back
# on the title the settings panel opens and its music switch can be hit.
# The launch defaults hold: the banner adverts are on, so the top bar rests
# 64 points lower.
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
# Today's toy notice already seen, so that it does not lie over the reward.
sed -i 's:<WanJuLingMei>0</WanJuLingMei>:<WanJuLingMei>1</WanJuLingMei>:' "$data/UserDefault.xml"
grep -q '<WanJuLingMei>1</WanJuLingMei>' "$data/UserDefault.xml" || fail "could not mark the toy notice seen"
envelopes=$(value Game_HongBaoNum)
case "$(value continue)" in ""|0) ;; *) fail "the prepared folder already has a login streak" ;; esac

cat > "$work/input.txt" <<'IN'
# the title is up after about 4.4 s, with the login reward on it
wait 5
tap 240 100      # claim today's reward (day 1: three red envelopes)
wait 1.5
tap 240 239      # close the reward
wait 0.5
tap 240 400      # the start area: hero select
wait 1.5
down 300 400     # swipe left: the next hero
move 200 400
up 200 400
wait 0.5
tap 35 698       # the top bar's back (lowered by the banner): the title
wait 1
tap 445 698      # the settings button (lowered): the panel opens to its left
wait 0.6
tap 375 700      # the panel's music switch: off
wait 0.5
IN
out=$("$app" --headless --seconds 12.5 --data-dir "$data" --input "$work/input.txt" --trace 2>"$work/err1") ||
    fail "scripted run exited $?: $(tail -5 "$work/err1")"
trace=$(echo "$out" | grep -E '^[0-9]+ [a-z]+ ')
scenes=$(echo "$trace" | awk '$2 == "scene" { print $3 }' | tr '\n' ' ')
[ "$scenes" = "HelloWorld LoadingScene MainScene XuanMurraLayer MainScene " ] || fail "scenes: $scenes"

[ "$(value continue)" = "1" ] || fail "the login streak is '$(value continue)', not 1"
[ "$(value Game_HongBaoNum)" = "$((envelopes + 3))" ] ||
    fail "red envelopes '$(value Game_HongBaoNum)', not $envelopes + 3"

# Hero 2's voices are sounds 61 and 64; the swipe falls between the two scene
# changes into and out of hero select.
enter=$(echo "$trace" | awk '$2 == "scene" && $3 == "XuanMurraLayer" { print $1 }')
leave=$(echo "$trace" | awk '$2 == "scene" { f = $1 } END { print f }')
voices=$(echo "$trace" | awk -v a="$enter" -v b="$leave" \
    '$2 == "sound" && $1 > a && $1 < b && ($0 ~ /RenWu2\.ogg/ || $0 ~ /RenWu5\.ogg/)' | wc -l)
[ "$voices" -eq 1 ] || fail "hero 2 was greeted $voices times: $(echo "$trace" | grep RenWu)"
# Back on the title, its music starts again.
echo "$trace" | awk -v b="$leave" '$1 >= b && $2 == "music" && /menu2/' | grep -q . ||
    fail "no title music after going back"
# The settings panel's middle button can be hit: the music stops.
echo "$trace" | awk -v b="$leave" '$1 > b && $2 == "music" && $3 == "stop"' | grep -q . ||
    fail "the settings panel's music switch did not stop the music"
echo "hero select test passed"
