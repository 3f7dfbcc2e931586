#!/usr/bin/env bash
# A new player's first launch end to end: a fresh boot plays the tutorial
# battle to its victory screen with input that only answers what the battle
# asks for: the take button of the two gift packs (at the level's start and
# at its step 5), a tap for the hints that wait for one, the button each
# pointing finger is on, and one drag of the hero. The input is found run by
# run: each boot replays the taps found so far (the runs are seeded, so each
# plays the same battle) and the next request in its trace gets its answer
# half a second after it shows. The next boot does not start the tutorial
# battle again.
set -u
app="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# The HUD's buttons without banner adverts, and the gift pack's take button.
shield="44 66"
ultimate="436 66"
magnet="44 162"
take="240 89"

answers=()   # "<seconds> <command>" in order
script() {
    local now=0 line at rest
    for line in "${answers[@]}"; do
        at=${line%% *}
        rest=${line#* }
        awk -v a="$at" -v n="$now" 'BEGIN { printf "wait %.3f\n", a - n }'
        echo "$rest"
        now=$at
    done
}
answer_at() { awk -v f="$1" 'BEGIN { printf "%.3f", f / 60.0 + 0.5 }'; }

handled=0   # requests answered so far
for round in $(seq 1 12); do
    rm -rf "$work/data"
    script >"$work/input.txt"
    out=$("$app" --headless --seed 7 --seconds 600 --data-dir "$work/data" --trace --input "$work/input.txt" \
        2>"$work/err") || fail "run $round exited $?: $(tail -5 "$work/err")"
    echo "$out" | grep -Eq '^[0-9]+ level end won' && break
    # The requests of this run: the level start, step 5 and each hint.
    requests=$(echo "$out" | grep -E '^[0-9]+ level (start 99|step 5|hint [1-5])$')
    count=$(echo "$requests" | grep -c .)
    [ "$count" -gt "$handled" ] ||
        fail "run $round stalled after $handled answers: $(echo "$out" | grep ' level ' | tail -3 | tr '\n' ';')"
    next=$(echo "$requests" | sed -n "$((handled + 1))p")
    frame=${next%% *}
    at=$(answer_at "$frame")
    case "$next" in
        *"start 99") answers+=("$at tap $take") ;;
        *"step 5") answers+=("$at tap $take") ;;
        *"hint 1")
            answers+=("$at tap 240 600")
            # Once the hint has faded, the hero is dragged down by 100.
            d=$(awk -v a="$at" 'BEGIN { printf "%.3f", a + 1.0 }')
            answers+=("$d down 240 300" "$(awk -v a="$d" 'BEGIN { printf "%.3f", a + 0.05 }') move 240 250"
                "$(awk -v a="$d" 'BEGIN { printf "%.3f", a + 0.1 }') move 240 200"
                "$(awk -v a="$d" 'BEGIN { printf "%.3f", a + 0.15 }') up 240 200") ;;
        *"hint 2") answers+=("$at tap $shield") ;;
        *"hint 3") answers+=("$at tap $ultimate") ;;
        *"hint 4") answers+=("$at tap $magnet") ;;
        *"hint 5") answers+=("$at tap 240 600") ;;
    esac
    handled=$((handled + 1))
done
echo "$out" | grep -Eq '^[0-9]+ level end won 3$' || fail "the tutorial was not won with 3 stars"
echo "$out" | grep -Eq '^[0-9]+ scene (Vantor::)?NewShengLiLayer$' || fail "no victory screen after the win"
hints=$(echo "$out" | grep -E '^[0-9]+ level hint ' | cut -d' ' -f4 | tr -d '\n')
[ "$hints" = "13254" ] || fail "the hints came in the order $hints, not 13254"
echo "$out" | grep -Eq '^[0-9]+ hero touch ' || fail "the drag did not reach the hero"

# The next boot goes on to the menus.
out2=$("$app" --headless --seed 7 --seconds 20 --data-dir "$work/data" --trace 2>"$work/err2") ||
    fail "second boot exited $?: $(tail -5 "$work/err2")"
echo "$out2" | grep -Eq ' level start 99$| scene (Vantor::)?KolGameScene$' && fail "the second boot started the tutorial battle again"
echo "tutorial battle test passed in $round runs: hints $hints, $(echo "$out" | grep ' level end won' | head -1)"
