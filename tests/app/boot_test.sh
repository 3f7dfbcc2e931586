#!/usr/bin/env bash
# Boots the game twice in a fresh data folder. The first boot runs the splash,
# the loading screen (which writes the first-run values and asks the host for
# the device identifiers) and, with the tutorial not done, the tutorial battle.
# With the tutorial marked done in the save database, the second boot ends on
# the title menu.
#
# The database is read with the sqlite3 program, or with Python's sqlite3
# module when that program is missing; without either the test is skipped
# (exit status 77).
set -u
app="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

data="$work/data"
db="$data/toskData.tz"

source "$(dirname "$0")/sql.sh"
value() { sql "$db" "select value from toskData where key = '$1'"; }

# --- first boot: splash, loading screen, tutorial battle -----------------------
out=$("$app" --headless --seconds 8 --data-dir "$data" --trace 2>"$work/err1") || fail "first boot exited $?"
trace=$(echo "$out" | grep -E '^[0-9]+ [a-z]+ ')

echo "$trace" | grep -qx '0 scene HelloWorld' || fail "no 'scene HelloWorld' at frame 0 in: $trace"
echo "$trace" | grep -qx '120 scene LoadingScene' || fail "no 'scene LoadingScene' at 2 s (frame 120) in: $trace"
scenes=$(echo "$trace" | awk '$2 == "scene" { print $3 }' | tr '\n' ' ')
[ "$scenes" = "HelloWorld LoadingScene KolGameScene " ] || fail "scenes of the first boot: $scenes"

hosts=$(echo "$trace" | awk '$2 == "host" { print $3 }' | tr '\n' ' ')
[ "$hosts" = "getIMEI() getIMSI() getMAC() getVersionCode() getChannelID() " ] ||
    fail "identifier requests of the first boot: $hosts"
# The requests go out from the loading screen, before the battle opens.
loading_frame=$(echo "$trace" | awk '$2 == "scene" && $3 == "LoadingScene" { print $1 }')
battle_frame=$(echo "$trace" | awk '$2 == "scene" && $3 == "KolGameScene" { print $1 }')
echo "$trace" | awk -v a="$loading_frame" -v b="$battle_frame" \
    '$2 == "host" && ($1 < a || $1 > b) { bad = 1 } END { exit bad }' ||
    fail "identifier requests outside the loading screen: $trace"

[ -f "$db" ] || fail "no toskData.tz in the data folder"
[ -f "$data/UserDefault.xml" ] || fail "no UserDefault.xml in the data folder"
[ "$(value GameTiLi)" = "120" ] || fail "GameTiLi is '$(value GameTiLi)', not 120"
[ "$(value Game_HongBaoNum)" = "3" ] || fail "Game_HongBaoNum is '$(value Game_HongBaoNum)', not 3"
[ "$(value GameZhiYin)" = "0" ] || fail "GameZhiYin is '$(value GameZhiYin)', not 0"
grep -q '<Game_HuDunNum>1</Game_HuDunNum>' "$data/UserDefault.xml" || fail "Game_HuDunNum is not 1 in the preferences"
grep -q '<initProps>true</initProps>' "$data/UserDefault.xml" || fail "initProps is not true in the preferences"

# --- second boot, tutorial done: the title menu --------------------------------
sql "$db" "update toskData set value = '1' where key = 'GameZhiYin'" >/dev/null
sql "$db" "update toskData set value = '90' where key = 'GameTiLi'" >/dev/null
[ "$(value GameZhiYin)" = "1" ] || fail "could not mark the tutorial done"
out=$("$app" --headless --seconds 8 --data-dir "$data" --trace 2>"$work/err2") || fail "second boot exited $?"
trace=$(echo "$out" | grep -E '^[0-9]+ [a-z]+ ')
scenes=$(echo "$trace" | awk '$2 == "scene" { print $3 }' | tr '\n' ' ')
[ "$scenes" = "HelloWorld LoadingScene MainScene " ] || fail "scenes of the second boot: $scenes"
hosts=$(echo "$trace" | awk '$2 == "host" { print $3 }' | tr '\n' ' ')
[ "$hosts" = "getIMEI() getIMSI() getMAC() getVersionCode() getChannelID() " ] ||
    fail "identifier requests of the second boot: $hosts"
# Progress survives the second boot: no first-run values over it, and no
# offline stamina without a stamp of the stamina clock.
[ "$(value GameTiLi)" = "90" ] || fail "GameTiLi after the second boot is '$(value GameTiLi)', not 90"
[ "$(value GameZhiYin)" = "1" ] || fail "GameZhiYin after the second boot is '$(value GameZhiYin)', not 1"
echo "boot tests passed"
