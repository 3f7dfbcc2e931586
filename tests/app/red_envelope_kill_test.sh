#!/usr/bin/env bash
# Kills the program (SIGKILL) at moments spread over a visit to the red-envelope
# screen in which one envelope is opened and its three prizes are claimed, and
# checks what the next boot finds: the envelope spent with all three of its
# prizes, or neither (the draws are seeded, so a whole run gives the prizes to
# expect); a sound database and no damaged file set aside. A kill after the
# opening and before the last claim loses no prize: they are stored at the
# opening. Usage: red_envelope_kill_test.sh PROGRAM [KILLS] (default 12).
#
# The login reward on the way runs on the real clock: a run that spans
# midnight is skipped (exit status 77), as is a system with neither the
# sqlite3 program nor Python's sqlite3 module.
set -u
app="$1"
kills="${2:-12}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
. "$(dirname "$0")/sql.sh"
. "$(dirname "$0")/past_tutorial.sh"
. "$(dirname "$0")/kill_runs.sh"

today=$(date +%F)
seed=11
keys_data="Game_HongBaoNum Game_CiTieNum JiaoSeSuiPian1 JiaoSeSuiPian2 JiaoSeSuiPian3"
keys_prefs="Game_JinBiNum Game_ZuanShiNum Game_DaZhao1Num Game_DaZhao2Num Game_DaZhao3Num Game_HuDunNum"
# The counts an envelope can change, on one line.
counts() { store_counts "$1"; }

# --- a folder past the tutorial with the red envelopes unlocked -------------
template="$work/template"
past_tutorial "$app" "$template" || fail "could not prepare the folder: $(tail -3 "$template.boot")"
sed -i 's:</userDefaultRoot>:    <HongBaoGongNeng>1</HongBaoGongNeng>\n</userDefaultRoot>:' "$template/UserDefault.xml"
grep -q '<HongBaoGongNeng>1</HongBaoGongNeng>' "$template/UserDefault.xml" || fail "could not unlock the red envelopes"

{
    road_to_level_select
    cat <<'IN'
wait 1
tap 68 48        # the red-envelope button: the red-envelope screen
wait 1
tap 352 407      # the envelope: spent with its prizes, the opening plays
wait 1.6
tap 240 191      # claim the first: the next draw
wait 1.6
tap 240 191      # claim the second
wait 1.6
tap 240 191      # claim the third: the envelope is done
wait 1
IN
} >"$work/input.txt"
seconds=$(awk '$1 == "wait" { s += $2 } END { print s + 0.5 }' "$work/input.txt")
# The screen is up from about 11 s; the envelope is opened at 12 s.
before_open=11.8

# One run of the visit in the background (trace to $1.trace), at most $2 seconds.
# Waits (at most ~10 s) until the screen is in the trace.
wait_screen() { wait_trace "$1" 'scene NewHongBaoLayer' 10000; }

# --- the two whole outcomes -------------------------------------------------
cp -r "$template" "$work/unopened"
start "$work/unopened" "$before_open"
wait "$pid" || fail "the run to the screen exited $?: $(tail -3 "$work/unopened.err")"
grep -q 'scene NewHongBaoLayer' "$work/unopened.trace" || fail "the screen never came: $(tail -3 "$work/unopened.trace")"
cp -r "$template" "$work/plain"
start "$work/plain" "$seconds"
wait_screen "$work/plain" || fail "the screen never came"
entered=$(now_ms)
wait "$pid" || fail "the whole run exited $?: $(tail -3 "$work/plain.err")"
span=$(($(now_ms) - entered + 1))
shown=$(awk '$2 == "sound" && /jianglichuxian/' "$work/plain.trace" | wc -l)
# The login reward plays the same sound once, before the screen.
[ "$shown" = "4" ] || fail "$((shown - 1)) prizes shown, not 3"
not_given=$(counts "$work/unopened")
given=$(counts "$work/plain")
[ "$not_given" != "$given" ] || fail "the envelope changed nothing: $given"
envelopes=$(sql "$work/unopened/toskData.tz" "select value from toskData where key = 'Game_HongBaoNum'")
[ "$(sql "$work/plain/toskData.tz" "select value from toskData where key = 'Game_HongBaoNum'")" = "$((envelopes - 1))" ] ||
    fail "a whole run does not spend one envelope: $not_given -> $given"

# --- kills spread over the visit, from the screen's arrival on --------------
seen_given=0
for n in $(seq "$kills"); do
    run="$work/run$n"
    cp -r "$template" "$run"
    start "$run" "$seconds"
    delay=$((span * n / (kills + 1)))
    if wait_screen "$run"; then
        sleep "$(awk -v d="$delay" 'BEGIN { printf "%.3f", d / 1000 }')"
    fi
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    opened=$(grep -c 'jianglichuxian' "$run.trace")
    # The next boot (no input: nothing is opened), then its stores.
    "$app" --headless --seconds 6 --data-dir "$run" >/dev/null 2>"$run.boot" || fail "kill $n: the next boot exited $?"
    found=$(counts "$run")
    if [ "$found" = "$given" ]; then
        seen_given=$((seen_given + 1))
    elif [ "$found" != "$not_given" ]; then
        fail "kill $n after $delay ms ($((opened - 1)) prizes shown): $found, neither $not_given nor $given"
    fi
    [ "$(sql "$run/toskData.tz" 'pragma quick_check')" = ok ] || fail "kill $n: the database is damaged"
    [ ! -e "$run/toskData.tz.bad" ] && [ ! -e "$run/UserDefault.xml.bad" ] || fail "kill $n: a store was set aside"
    rm -rf "$run" "$run.trace" "$run.err" "$run.boot"
done
[ "$(date +%F)" = "$today" ] || { echo "SKIP: the date changed during the run"; exit 77; }
[ "$seen_given" -gt 0 ] || fail "no kill came after the opening"
echo "red envelope kill test passed: $kills kills, $seen_given with the envelope and its prizes, $((kills - seen_given)) with neither"
