#!/usr/bin/env bash
# Checks the tarvoquest program's command line: a headless run with --trace,
# the exit status 2 of a bad input script and of an unknown flag, and that a
# seeded run with an input script replays to the same trace.
set -u
app="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

out=$("$app" --headless --seconds 2 --trace --data-dir "$work/data" 2>"$work/err") || fail "headless run exited $?"
echo "$out" | grep -Eq '^0 scene [A-Za-z_]+' || fail "no scene line at frame 0 in: $out"

printf 'wait 0.5\ntap 10 20\nfly 1 2\n' > "$work/bad.txt"
"$app" --headless --seconds 1 --input "$work/bad.txt" >/dev/null 2>"$work/err"
status=$?
[ "$status" -eq 2 ] || fail "bad input line exited $status, not 2"
grep -q "line 3" "$work/err" || fail "error does not name line 3: $(cat "$work/err")"

"$app" --no-such-flag >/dev/null 2>"$work/err"
status=$?
[ "$status" -eq 2 ] || fail "unknown flag exited $status, not 2"
grep -q "usage" "$work/err" || fail "unknown flag did not print the usage"

# --help prints the usage on stdout, exits 0, and names every trace kind.
"$app" --help >"$work/help" 2>"$work/err" || fail "--help exited $?"
trace_line=$(grep -e '--trace' "$work/help")
for kind in scene host sound music http level hero spend; do
    echo "$trace_line" | grep -qw "$kind" || fail "--help's --trace line does not name '$kind': $trace_line"
done

# What the program cannot honour is refused with a message and status 2.
mkdir -p "$work/folder"
printf 'wait 1e300\ntap 1 1\n' > "$work/far.txt"
refuse() {
    local why="$1"; shift
    "$app" "$@" >/dev/null 2>"$work/err"
    local status=$?
    [ "$status" -eq 2 ] || fail "$why: exited $status, not 2"
    [ -s "$work/err" ] || fail "$why: no message"
}
refuse "--seconds beyond the frame counter" --headless --seconds 1e300
refuse "a wait beyond the frame counter" --headless --seconds 1 --input "$work/far.txt"
refuse "an empty --data-dir" --headless --seconds 1 --data-dir ''
refuse "a flag where a value belongs" --headless --seconds 1 --data-dir --trace
refuse "--input naming a folder" --headless --seconds 1 --input "$work/folder"
refuse "--seed above its range" --headless --seconds 1 --seed 4294967296
refuse "a negative --seed" --headless --seconds 1 --seed -1
refuse "--screenshot with --headless" --headless --seconds 1 --screenshot "$work/x.png"
[ ! -e "./--trace" ] || fail "a folder named --trace was made"

# Missing art: one summary line without --verbose, each file named with it.
"$app" --headless --seconds 3 --data-dir "$work/d1" --assets "$work/folder" >/dev/null 2>"$work/quiet" ||
    fail "run without art exited $?"
[ "$(grep -c 'not found' "$work/quiet")" -eq 0 ] || fail "per-file warnings without --verbose"
grep -Eq '[0-9]+ asset files were missing' "$work/quiet" || fail "no summary line: $(tail -3 "$work/quiet")"
"$app" --headless --seconds 3 --data-dir "$work/d2" --assets "$work/folder" --verbose >/dev/null 2>"$work/loud" ||
    fail "verbose run without art exited $?"
grep -q 'not found' "$work/loud" || fail "--verbose names no missing file"
grep -q 'asset files were missing' "$work/loud" && fail "--verbose also printed the summary"

printf '# a comment\nwait 0.1\ndown 100 100\nmove 150 120 # drag\nup 150 120\nback\n' > "$work/good.txt"
"$app" --headless --seconds 1 --seed 7 --input "$work/good.txt" >/dev/null 2>"$work/err" || fail "good script failed: $(cat "$work/err")"
# The same --seed and --input on fresh data folders give the same trace, through
# the boot into the first battle.
printf 'wait 3\ntap 240 400\nwait 2\ndown 240 300\nmove 300 350\nup 300 350\n' > "$work/replay.txt"
for run in 1 2; do
    "$app" --headless --seed 7 --seconds 120 --trace --data-dir "$work/replay$run" --input "$work/replay.txt" \
        >"$work/trace$run" 2>/dev/null || fail "replay run $run exited $?"
done
grep -q ' level start ' "$work/trace1" || fail "the replay never reached a battle: $(tail -3 "$work/trace1")"
cmp -s "$work/trace1" "$work/trace2" || fail "same seed and input, other trace: $(diff "$work/trace1" "$work/trace2" | head -5)"
echo "cli tests passed"
