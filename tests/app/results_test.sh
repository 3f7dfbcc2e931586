#!/usr/bin/env bash
# The ends of a battle, from a boot past the tutorial that owns pet 1:
# - won: level 1 played by the battle recorder (tests/tools/record_battle.cpp),
#   the victory screen with the first three-star reward collected, its
#   level-select button back to the level select (level 2 unlocked), there the
#   free coin gift tapped (10 to 19 coins) and chapter 1's chest opened, its
#   5-star chest claimed (chapter 1 has 6 stars) and the popup closed;
# - lost: the hero flown into the enemies until it dies, the revive offer
#   closed (its free revives used up), the defeat overlay; its retry starts
#   level 1 again without spending stamina, its back leads to the level select.
set -u
app="$1"
recorder="$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
. "$(dirname "$0")/sql.sh"
. "$(dirname "$0")/past_tutorial.sh"

data="$work/data"
value() { sql "$1/toskData.tz" "select value from toskData where key = '$2'"; }
coins() { sed -n 's:.*<Game_JinBiNum>\([0-9]*\)</Game_JinBiNum>.*:\1:p' "$1/UserDefault.xml"; }
# The three free revives used up, so that the revive offer can be closed;
# level 2 won with three stars before: with level 1's three, chapter 1 has 6.
past_tutorial "$app" "$data" ReviveTimes 3 XingUnlock2 3 || fail "could not prepare the folder: $(tail -3 "$data.boot")"
stamina=$(value "$data" GameTiLi)
fragments=$(value "$data" JiaoSeSuiPian1)

{
    road_to_level_select
    cat <<'IN'
wait 2
tap 241 196      # level 1: the pre-battle popup
wait 2.5
tap 344 193      # start
wait 1
IN
} >"$work/road.txt"

seed=7
# Runs a script on a fresh copy of the prepared folder; prints the trace.
run() {
    rm -rf "$work/$1"
    cp -r "$data" "$work/$1"
    local seconds
    seconds=$(awk '$1 == "wait" { s += $2 } END { print s + 1 }' "$2")
    "$app" --headless --seed $seed --seconds "$seconds" --data-dir "$work/$1" --input "$2" --trace 2>"$work/$1.err" |
        grep -E '^[0-9]+ [a-z]+ '
}
scenes() { echo "$1" | awk '$2 == "scene" { print $3 }' | tr '\n' ' '; }

# --- won --------------------------------------------------------------------
cp -r "$data" "$work/record"
"$recorder" --data-dir "$work/record" --seed $seed --input "$work/road.txt" --out "$work/won.txt" --level 1 \
    >/dev/null 2>"$work/record.err" || fail "the recorder did not win: $(grep tq_record "$work/record.err" | tail -2)"
cp "$work/won.txt" "$work/victory.txt"
cat >> "$work/victory.txt" <<'IN'
wait 4
tap 240 190      # the first three-star reward: collect
wait 6
tap 377 53       # the victory's level-select button
wait 2
IN
cp "$work/victory.txt" "$work/gift.txt"
cat >> "$work/gift.txt" <<'IN'
tap 442 600      # the free coin gift
wait 1.2
tap 327 444      # chapter 1's chest
wait 1
tap 280 249      # claim
wait 0.5
tap 419 528      # close
wait 1
IN
trace=$(run victory "$work/victory.txt")
case "$(scenes "$trace")" in
    *" KolGameScene NewShengLiLayer XuanGuanLayer ") ;;
    *) fail "won: scenes $(scenes "$trace")" ;;
esac
echo "$trace" | grep -qE '^[0-9]+ level end won 3$' || fail "won: $(echo "$trace" | awk '$2 == "level"' | tail -1)"
[ "$(value "$work/victory" LevelUnlock)" = "2" ] || fail "won: LevelUnlock '$(value "$work/victory" LevelUnlock)'"
[ "$(value "$work/victory" Game_YaoShi)" = "1" ] || fail "won: no key for the first three stars"

trace=$(run gift "$work/gift.txt")
case "$(scenes "$trace")" in
    *" NewShengLiLayer XuanGuanLayer ") ;;
    *) fail "gift: scenes $(scenes "$trace")" ;;
esac
gift=$(($(coins "$work/gift") - $(coins "$work/victory")))
[ "$gift" -ge 10 ] && [ "$gift" -le 19 ] || fail "the coin gift paid $gift coins"
[ "$(value "$work/gift" JiaoSeSuiPian1)" = "$((fragments + 5))" ] ||
    fail "the chest gave '$(value "$work/gift" JiaoSeSuiPian1)' fragments, not $fragments + 5"
[ "$(value "$work/gift" xing5Num1)" = "1" ] || fail "chapter 1's 5-star chest is not marked claimed"
[ "$(value "$work/victory" xing5Num1)" = "0" ] || fail "the chest was claimed without the popup"

# --- lost -------------------------------------------------------------------
cp "$work/road.txt" "$work/dive.txt"
{
    echo "wait 7.15"
    for _ in 1 2 3 4 5 6 7 8 9 10; do printf 'tap 240 89\nwait 0.1\n'; done  # the gift pack's take button
    echo "down 240 420"
    for y in $(seq 440 20 780); do printf 'wait 0.05\nmove 240 %d\n' "$y"; done  # into the enemies
} >> "$work/dive.txt"
cp "$work/dive.txt" "$work/probe.txt"
echo "wait 60" >> "$work/probe.txt"
trace=$(run probe "$work/probe.txt")
offer=$(echo "$trace" | awk '$2 == "sound" && $4 ~ /sfx_reviveViewOut/ { print $1; exit }')
[ -n "$offer" ] || fail "lost: the hero did not die: $(echo "$trace" | awk '$2 == "level"' | tail -1)"
# The offer's close a second after it has come in.
close=$(awk -v f="$offer" -v t="$(awk '$1 == "wait" { s += $2 } END { print s }' "$work/dive.txt")" \
    'BEGIN { printf "%.4f", (f + 60) / 60 - t }')
for end in retry back; do
    cp "$work/dive.txt" "$work/$end.txt"
    printf 'wait %s\ntap 450 750\nwait 4\n' "$close" >> "$work/$end.txt"  # close the revive offer
done
printf 'tap 250 372\nwait 8\n' >> "$work/retry.txt"  # the defeat's retry
printf 'tap 409 638\nwait 2\n' >> "$work/back.txt"   # the defeat's back

trace=$(run retry "$work/retry.txt")
echo "$trace" | grep -qE '^[0-9]+ level end lost ' || fail "retry: the battle was not lost"
echo "$trace" | grep -q 'host UmengLevel(1, 3)' || fail "retry: no defeat overlay"
case "$(scenes "$trace")" in
    *" LoadingScene KolGameScene KolGameScene ") ;;
    *) fail "retry: scenes $(scenes "$trace")" ;;
esac
[ "$(echo "$trace" | awk '$2 == "level" && $3 == "start" && $4 == "1"' | wc -l)" = "2" ] ||
    fail "retry: level 1 did not start again"
[ "$(value "$work/retry" GameTiLi)" = "$((stamina - 6))" ] || fail "retry: stamina '$(value "$work/retry" GameTiLi)'"

trace=$(run back "$work/back.txt")
echo "$trace" | grep -qE '^[0-9]+ level end lost ' || fail "back: the battle was not lost"
case "$(scenes "$trace")" in
    *" LoadingScene KolGameScene XuanGuanLayer ") ;;
    *) fail "back: scenes $(scenes "$trace")" ;;
esac
echo "results test passed"
