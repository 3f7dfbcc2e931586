#!/usr/bin/env bash
# Checks the tarvoquest program's command line: a headless run with --trace,
# and the exit status 2 of a bad input script and of an unknown flag.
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

printf '# a comment\nwait 0.1\ndown 100 100\nmove 150 120 # drag\nup 150 120\nback\n' > "$work/good.txt"
"$app" --headless --seconds 1 --seed 7 --input "$work/good.txt" >/dev/null 2>"$work/err" || fail "good script failed: $(cat "$work/err")"
echo "cli tests passed"
