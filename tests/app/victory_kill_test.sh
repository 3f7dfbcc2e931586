#!/usr/bin/env bash
# Kills the program (SIGKILL) at moments spread from the end of a won level 1
# (played by the battle recorder, tests/tools/record_battle.cpp) over its
# victory screen, whose first three-star reward is collected, and checks what
# the next boot finds. The level's result (best stars, unlock, the battle's red
# envelopes, the victory's coins) is there whole or not at all, and so is the
# reward (flag, key, coins, diamonds): the stores match the folder before the
# victory, after it, or after the reward, never a mix; a kill while the coins
# are still counted out on the top bar loses none. The database stays sound
# and no file is set aside. Usage: victory_kill_test.sh PROGRAM RECORDER
# [KILLS] (default 12).
#
# The login reward on the way runs on the real clock: a run that spans
# midnight is skipped (exit status 77), as is a system with neither the
# sqlite3 program nor Python's sqlite3 module.
set -u
app="$1"
recorder="$2"
kills="${3:-12}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
. "$(dirname "$0")/sql.sh"
. "$(dirname "$0")/past_tutorial.sh"
. "$(dirname "$0")/kill_runs.sh"

today=$(date +%F)
seed=7
keys_data="XingUnlock1 LevelUnlock Game_HongBaoNum Xing3Guan1 Game_YaoShi"
keys_prefs="Game_JinBiNum Game_ZuanShiNum"
# The counts the victory and the reward change, on one line.
counts() { store_counts "$1"; }

template="$work/template"
past_tutorial "$app" "$template" ReviveTimes 3 || fail "could not prepare the folder: $(tail -3 "$template.boot")"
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
cp -r "$template" "$work/record"
"$recorder" --data-dir "$work/record" --seed $seed --input "$work/road.txt" --out "$work/won.txt" --level 1 \
    >/dev/null 2>"$work/record.err" || fail "the recorder did not win: $(grep tq_record "$work/record.err" | tail -2)"
cp "$work/won.txt" "$work/input.txt"
cat >>"$work/input.txt" <<'IN'
wait 600         # ten game minutes on the victory screen: enough real time for kills to land there
tap 240 190      # the first three-star reward: collect
wait 6
IN
seconds=$(awk '$1 == "wait" { s += $2 } END { print s + 0.5 }' "$work/input.txt")
collect=$(awk '$1 == "wait" { s += $2 } END { print s - 6 }' "$work/input.txt")

# One run in the background (trace to $1.trace), at most $2 seconds.
# Waits (at most ~20 s) until the level's end is in the trace.
wait_won() { wait_trace "$1" 'level end won' 20000; }

# --- the three whole outcomes -----------------------------------------------
cp -r "$template" "$work/plain"
start "$work/plain" "$seconds"
wait_won "$work/plain" || fail "the level was not won: $(awk '$2 == "level"' "$work/plain.trace" | tail -1)"
ended=$(now_ms)
wait "$pid" || fail "the whole run exited $?: $(tail -3 "$work/plain.err")"
span=$(($(now_ms) - ended + 1))
grep -qE '^[0-9]+ level end won 3$' "$work/plain.trace" || fail "not won with three stars"
won=$(awk '$2 == "level" && $3 == "end" { print $1; exit }' "$work/plain.trace")
for cut in before:"$(awk -v f="$won" 'BEGIN { printf "%.3f", f / 60 - 0.5 }')" victory:"$collect"; do
    cp -r "$template" "$work/${cut%%:*}"
    start "$work/${cut%%:*}" "${cut#*:}"
    wait "$pid" || fail "the run to '${cut%%:*}' exited $?"
done
grep -q 'level end won' "$work/before.trace" && fail "the run before the victory reached it"
before=$(counts "$work/before")
victory=$(counts "$work/victory")
reward=$(counts "$work/plain")
[ "$before" != "$victory" ] && [ "$victory" != "$reward" ] || fail "outcomes: $before / $victory / $reward"
case "$victory" in
    *" XingUnlock1=3 LevelUnlock=2 "*) ;;
    *) fail "the victory saved $victory" ;;
esac
case "$reward" in
    *" Xing3Guan1=1 "*) ;;
    *) fail "the reward saved $reward" ;;
esac

# --- kills spread from the level's end over the victory screen --------------
seen=""
for n in $(seq "$kills"); do
    run="$work/run$n"
    cp -r "$template" "$run"
    start "$run" "$seconds"
    delay=$((span * n / (kills + 1)))
    if wait_won "$run"; then
        sleep "$(awk -v d="$delay" 'BEGIN { printf "%.3f", d / 1000 }')"
    fi
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    # The next boot (no input), then its stores.
    "$app" --headless --seconds 6 --data-dir "$run" >/dev/null 2>"$run.boot" || fail "kill $n: the next boot exited $?"
    found=$(counts "$run")
    case "$found" in
        "$before") seen="$seen before" ;;
        "$victory") seen="$seen victory" ;;
        "$reward") seen="$seen reward" ;;
        *) fail "kill $n after $delay ms: $found is none of before $before, victory $victory, reward $reward" ;;
    esac
    [ "$(sql "$run/toskData.tz" 'pragma quick_check')" = ok ] || fail "kill $n: the database is damaged"
    [ ! -e "$run/toskData.tz.bad" ] && [ ! -e "$run/UserDefault.xml.bad" ] || fail "kill $n: a store was set aside"
    rm -rf "$run" "$run.trace" "$run.err" "$run.boot"
done
[ "$(date +%F)" = "$today" ] || { echo "SKIP: the date changed during the run"; exit 77; }
case "$seen" in
    *victory*) ;;
    *) fail "no kill came between the victory and the reward:$seen" ;;
esac
echo "victory kill test passed: $kills kills:$seen"
