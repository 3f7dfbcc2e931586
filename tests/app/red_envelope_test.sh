#!/usr/bin/env bash
# From a boot past the tutorial that owns pet 1 and has the red envelopes
# unlocked, a scripted player goes from the title through hero select and the
# pet screen to the level select, opens the red-envelope screen from its
# button, opens one envelope and claims its three prizes. The trace shows each
# scene and three prizes shown; the store holds one envelope less (after the
# day's three from the login reward) and the prizes in their own stores.
set -u
app="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
. "$(dirname "$0")/sql.sh"

data="$work/data"
db="$data/toskData.tz"
prefs="$data/UserDefault.xml"
value() { sql "$db" "select value from toskData where key = '$1'"; }
preference() { grep -o "<$1>-\?[0-9]*" "$prefs" | grep -o -- '-\?[0-9]*$'; }

"$app" --headless --seconds 6 --data-dir "$data" >/dev/null 2>"$work/err0" || fail "first boot exited $?"
sql "$db" "update toskData set value = '17' where key = 'GameZhiYin'" >/dev/null
sql "$db" "update toskData set value = '1' where key = 'CW_JieSuo1'" >/dev/null
[ "$(value CW_JieSuo1)" = "1" ] || fail "could not give the folder pet 1"
# Today's toy notice already seen, so that it does not lie over the reward;
# the red envelopes unlocked as the tutorial leaves them.
sed -i -e 's:<WanJuLingMei>0</WanJuLingMei>:<WanJuLingMei>1</WanJuLingMei>:' \
    -e 's:</userDefaultRoot>:    <HongBaoGongNeng>1</HongBaoGongNeng>\n</userDefaultRoot>:' "$prefs"
[ "$(preference HongBaoGongNeng)" = "1" ] || fail "could not unlock the red envelopes"
envelopes=$(value Game_HongBaoNum)
[ "$(value continue)" -eq 0 ] 2>/dev/null || [ -z "$(value continue)" ] || fail "the login streak is '$(value continue)', so today's reward is not the envelopes"

pref_keys="Game_JinBiNum Game_ZuanShiNum Game_DaZhao1Num Game_DaZhao2Num Game_DaZhao3Num Game_HuDunNum"
data_keys="Game_CiTieNum JiaoSeSuiPian1 JiaoSeSuiPian2 JiaoSeSuiPian3"
declare -A before
for k in $pref_keys; do before[$k]=$(preference "$k"); done
for k in $data_keys; do before[$k]=$(value "$k"); done

cat > "$work/input.txt" <<'IN'
# the title is up after about 4.4 s, with the login reward on it
wait 5
tap 240 100      # claim today's reward: three red envelopes
wait 1.5
tap 240 239      # close the reward
wait 0.5
tap 240 400      # the start area: hero select
wait 1.5
tap 240 78       # hero select's go-on: the pet screen
wait 1.5
tap 240 80       # the pet screen's start: the level select
wait 1
tap 68 48        # the red-envelope button: the red-envelope screen
wait 1
tap 352 407      # the envelope: spent, the opening plays, the first prize
wait 1.6
tap 240 191      # claim it: the next draw
wait 1.6
tap 240 191      # claim the second
wait 1.6
tap 240 191      # claim the third: the envelope is done
wait 1
IN
out=$("$app" --headless --seconds 22 --data-dir "$data" --input "$work/input.txt" --trace 2>"$work/err1") ||
    fail "scripted run exited $?: $(tail -5 "$work/err1")"
trace=$(echo "$out" | grep -E '^[0-9]+ [a-z]+ ')
scenes=$(echo "$trace" | awk '$2 == "scene" { print $3 }' | tr '\n' ' ')
[ "$scenes" = "HelloWorld LoadingScene MainScene XuanMurraLayer ChongWuLayer XuanGuanLayer NewHongBaoLayer " ] ||
    fail "scenes: $scenes"
# The login reward plays the same sound: count from the screen's arrival on.
entered=$(echo "$trace" | awk '$2 == "scene" && $3 == "NewHongBaoLayer" { print $1; exit }')
shown=$(echo "$trace" | awk -v f="$entered" '$2 == "sound" && $1 >= f' | grep -c 'jianglichuxian')
[ "$shown" = "3" ] || fail "$shown prizes shown, not 3"
[ "$(value continue)" = "1" ] || fail "today's reward was not claimed"
[ "$(value Game_HongBaoNum)" = "$((envelopes + 3 - 1))" ] ||
    fail "envelopes $envelopes + 3 -> $(value Game_HongBaoNum), not one spent"

# Each prize store grew by whole prizes of its own kind, and something was won.
grown=0
check() {  # key, after, unit
    local delta=$(($2 - ${before[$1]:-0}))
    [ "$delta" -ge 0 ] && [ $((delta % $3)) -eq 0 ] || fail "$1 ${before[$1]:-0} -> $2"
    grown=$((grown + delta))
}
check Game_JinBiNum "$(preference Game_JinBiNum)" 50
check Game_ZuanShiNum "$(preference Game_ZuanShiNum)" 5
for k in Game_DaZhao1Num Game_DaZhao2Num Game_DaZhao3Num Game_HuDunNum; do check "$k" "$(preference "$k")" 3; done
check Game_CiTieNum "$(value Game_CiTieNum)" 3
for k in JiaoSeSuiPian1 JiaoSeSuiPian2 JiaoSeSuiPian3; do check "$k" "$(value "$k")" 1; done
[ "$grown" -gt 0 ] || fail "no prize reached a store"
echo "red envelope test passed: envelopes $envelopes + 3 -> $(value Game_HongBaoNum)"
