#!/usr/bin/env bash
# The complaint form end to end. A first boot prepares the data folder; with
# the tutorial marked done and today's login reward taken, a second boot ends
# on the title with the toy notice over it. A scripted player leaves the
# notice, opens the complaint form, types a phone number and a text into its
# boxes and sends. The run goes through tests/app/http_capture, which points
# TARVOQUEST_SERVICE_HOST at a loopback server of its own: the server must
# receive exactly the body the form builds, and the trace must show the send.
# A second run sends in its last frame, to a port that refuses: its outcome
# must still reach the form after the end wait.
#
# The save database is edited with the sqlite3 program, or with Python's
# sqlite3 module; without either the test is skipped (exit status 77).
set -u
app="$1"
capture="$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

data="$work/data"
db="$data/toskData.tz"
source "$(dirname "$0")/sql.sh"
store() {
    sql "$db" "delete from toskData where key = '$1'"
    sql "$db" "insert into toskData (key, value) values ('$1', '$2')"
}

"$app" --headless --seconds 8 --data-dir "$data" >/dev/null 2>"$work/err0" || fail "first boot exited $?"
[ -f "$db" ] || fail "the first boot wrote no toskData.tz"
store GameZhiYin 1
store yearMr "$(date +%Y)"
store monthMr "$(date +%-m)"
store dayMr "$(date +%-d)"
store continue 1

# Banner adverts are on in a desktop run: the complaint button sits at the
# lower right. The text carries quotes, a backslash, a line break (typed as
# \n), a '#' and non-ASCII characters.
cat >"$work/script.txt" <<'SCRIPT'
wait 6                # the title and its toy notice are up
tap 239 94            # the notice's button
wait 0.5
tap 447 216           # the complaint button
wait 1                # the form has popped in
tap 172.87 156        # the phone box
text 13800138000
tap 237 254           # the text box
text "Boss \"Kol\" hits too hard \\ #3\nplease fix 日本"
tap 380 156           # send
wait 2
SCRIPT

mkdir "$work/got"
"$capture" "$work/got" 1 -- "$app" --headless --seconds 12 --data-dir "$data" --trace \
    --input "$work/script.txt" >"$work/trace" 2>"$work/err" || fail "scripted run exited $?: $(tail -5 "$work/err")"

grep -Eq '^[0-9]+ scene MainScene$' "$work/trace" || fail "the run never reached the title"
http=$(grep -E '^[0-9]+ http ' "$work/trace")
[ "$(echo "$http" | grep -c .)" = 1 ] || fail "expected one http line, got: $http"
echo "$http" | grep -Eq '^[0-9]+ http POST http://127\.0\.0\.1:[0-9]+/complain/index\.php$' ||
    fail "the http line is not the complaint POST: $http"
[ "$(cat "$work/got/requests")" = "POST /complain/index.php $(wc -c <"$work/got/body1")" ] ||
    fail "the server received: $(cat "$work/got/requests")"

# The desktop stand-in of the host answers the identifier requests.
imei=000000000000000
expected='{"phone":"13800138000","name":"Tarvoquest2","content":"Boss \"Kol\" hits too hard \\ #3\nplease fix 日本","channelId":"desktop","imei":"'"$imei"'"}'
body=$(cat "$work/got/body1")
[ "$body" = "$expected" ] || fail "body received: $body
expected:      $expected"
grep -q "$imei" "$work/err" && fail "the device identifier was logged"

# A send in the very last frame: the run waits for the transfer and then
# runs the frame that hands the form its outcome, here a refused connection
# (nothing listens on port 1), which the form reports and keeps the text.
# The toy notice showed on the first visit only: no tap to leave it.
grep -v -e '^wait 2$' -e 'the notice' "$work/script.txt" >"$work/last.txt"
# 7.51 s is 451 frames, traced 0 to 450: the send's frame is the last one.
TARVOQUEST_SERVICE_HOST=127.0.0.1:1 "$app" --headless --seconds 7.51 --data-dir "$data" --trace \
    --input "$work/last.txt" >"$work/trace2" 2>"$work/err2" || fail "last-frame run exited $?"
send=$(grep -E '^[0-9]+ http POST' "$work/trace2" | cut -d' ' -f1)
[ "$send" = 450 ] || fail "the send was not in the last frame (450): $(grep http "$work/trace2")"
grep -q 'the complaint was not delivered' "$work/err2" ||
    fail "the refused send's outcome never reached the form: $(tail -3 "$work/err2")"
echo "complaint test passed: $(cat "$work/got/requests")"
