#!/usr/bin/env bash
# Kills the program (SIGKILL) at random moments while the login reward is
# being claimed, and checks after each kill what the next boot finds: the
# day-3 prize (coins + 5000 in the preferences) with its streak and date (in
# the database) given exactly once or not at all, a sound database and no
# damaged file set aside. Usage: save_kill_test.sh PROGRAM [KILLS] (default 20).
#
# The program runs on the real clock, so the prepared last claim is yesterday;
# a run that spans midnight is skipped (exit status 77), as is a system with
# neither the sqlite3 program nor Python's sqlite3 module.
set -u
app="$1"
kills="${2:-20}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

source "$(dirname "$0")/sql.sh"
value() { sql "$1/toskData.tz" "select value from toskData where key = '$2'"; }
coins() { sed -n 's:.*<Game_JinBiNum>\([0-9]*\)</Game_JinBiNum>.*:\1:p' "$1/UserDefault.xml"; }

today=$(date +%F)
read -r year month day <<<"$(date -d yesterday '+%Y %-m %-d')"
today_day=$(date +%-d)

# --- a data folder whose title offers day 3 ----------------------------------
template="$work/template"
"$app" --headless --seconds 8 --data-dir "$template" >/dev/null 2>&1 || fail "first boot exited $?"
for kv in GameZhiYin=1 continue=2 yearMr=$year monthMr=$month dayMr=$day; do
    sql "$template/toskData.tz" "update toskData set value = '${kv#*=}' where key = '${kv%%=*}'; \
        insert into toskData select '${kv%%=*}', '${kv#*=}' where not exists \
        (select 1 from toskData where key = '${kv%%=*}')" >/dev/null
done
sed -i 's:<Game_JinBiNum>0</Game_JinBiNum>:<Game_JinBiNum>1000</Game_JinBiNum>:' "$template/UserDefault.xml"
[ "$(coins "$template")" = 1000 ] || fail "could not prepare the coins"
# Today's toy notice already seen, so that it does not lie over the reward.
sed -i 's:<WanJuLingMei>0</WanJuLingMei>:<WanJuLingMei>1</WanJuLingMei>:' "$template/UserDefault.xml"
grep -q '<WanJuLingMei>1</WanJuLingMei>' "$template/UserDefault.xml" || fail "could not mark the toy notice seen"
printf 'wait 5\ntap 240 100\n' >"$work/claim.txt"

# One claim run in the background; its trace goes to $1/trace.
start_claim() {
    "$app" --headless --seconds 6 --data-dir "$1" --trace --input "$work/claim.txt" >"$1.trace" 2>/dev/null &
    pid=$!
}
# Waits (at most ~5 s) until the claim's click is in the trace.
wait_click() {
    for _ in $(seq 5000); do
        grep -q 'logo2.ogg' "$1.trace" 2>/dev/null && return 0
        kill -0 "$pid" 2>/dev/null || return 1
        sleep 0.001
    done
    return 1
}
now_ms() { date +%s%3N; }

# --- without a kill: the prize once, and how long the claim runs --------------
cp -r "$template" "$work/plain"
start_claim "$work/plain"
wait_click "$work/plain" || fail "the claim's click never came: $(tail -3 "$work/plain.trace")"
clicked=$(now_ms)
wait "$pid" || fail "the claim run exited $?"
span=$(($(now_ms) - clicked + 1))
grep -q 'jianglichuxian.ogg' "$work/plain.trace" || fail "the prize was not granted"
[ "$(coins "$work/plain")" = 6000 ] || fail "a claim gives coins $(coins "$work/plain"), not 6000"
[ "$(value "$work/plain" continue)" = 3 ] || fail "a claim leaves continue at $(value "$work/plain" continue)"

# --- kills at random moments after the click ----------------------------------
given=0
for n in $(seq "$kills"); do
    run="$work/run$n"
    cp -r "$template" "$run"
    start_claim "$run"
    if wait_click "$run"; then
        delay=$((RANDOM % span))
        sleep "$(awk -v d="$delay" 'BEGIN { printf "%.3f", d / 1000 }')"
    fi
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    # The next boot (no input: nothing is claimed), then its stores.
    "$app" --headless --seconds 6 --data-dir "$run" >/dev/null 2>"$run.boot" || fail "kill $n: the next boot exited $?"
    found=$(coins "$run")
    streak=$(value "$run" continue)
    claimed=$(value "$run" dayMr)
    case "$found" in
    6000) [ "$streak" = 3 ] && [ "$claimed" = "$today_day" ] ||
        fail "kill $n after ${delay:-?} ms: coins given but continue $streak, dayMr $claimed"
        given=$((given + 1)) ;;
    1000) [ "$streak" = 2 ] && [ "$claimed" = "$day" ] ||
        fail "kill $n after ${delay:-?} ms: no coins but continue $streak, dayMr $claimed" ;;
    *) fail "kill $n after ${delay:-?} ms: coins $found" ;;
    esac
    [ "$(sql "$run/toskData.tz" 'pragma quick_check')" = ok ] || fail "kill $n: the database is damaged"
    [ ! -e "$run/toskData.tz.bad" ] && [ ! -e "$run/UserDefault.xml.bad" ] || fail "kill $n: a store was set aside"
    rm -rf "$run" "$run.trace" "$run.boot"
done
[ "$(date +%F)" = "$today" ] || { echo "SKIP: the date changed during the run"; exit 77; }
echo "save kill test passed: $kills kills, $given with the prize given once, $((kills - given)) with none"
