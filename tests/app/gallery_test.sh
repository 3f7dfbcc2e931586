#!/usr/bin/env bash
# The screenshot gallery (scripts/gallery.sh) keeps working: asked for a few
# screens (the title's login reward alone, which plays no road; the tutorial
# battle, the first road screen; hero select from a folder past the
# tutorial) it writes their pictures at 480 x 800 in an offscreen window,
# exits 0 and leaves no temporary folder behind; an unknown screen is refused
# with exit status 2 before anything runs. Skipped (77) when no offscreen
# window can be opened.
set -u
app="$1"
recorder="$2"
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
# Sanitizer builds: the GL driver SDL loads for a window keeps allocations it
# never frees, so the windows' exit is not checked for leaks.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"

SDL_VIDEODRIVER=offscreen "$app" --seconds 0.05 --data-dir "$work/probe" --screenshot "$work/probe.png" \
    >"$work/probe.log" 2>&1 || { echo "no offscreen window: $(tail -2 "$work/probe.log")"; exit 77; }

gallery() {
    TMPDIR="$work/tmp" TARVOQUEST_PROGRAM="$app" TARVOQUEST_RECORDER="$recorder" bash "$root/scripts/gallery.sh" "$@"
}
mkdir -p "$work/tmp"
# The width and height of a PNG, from its header.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%d x %d", $1*16777216 + $2*65536 + $3*256 + $4, $5*16777216 + $6*65536 + $7*256 + $8 }'; }

screens="title_login_reward tutorial_battle hero_select"
gallery "$work/out" $screens >"$work/gallery.log" 2>&1
status=$?
[ "$status" = 0 ] || fail "the gallery exited $status: $(tail -5 "$work/gallery.log")"
grep -q "^gallery: pictures in $work/out\$" "$work/gallery.log" || fail "no closing line: $(tail -3 "$work/gallery.log")"
for name in $screens; do
    [ -s "$work/out/$name.png" ] || fail "no picture of $name"
    [ "$(png_size "$work/out/$name.png")" = "480 x 800" ] || fail "$name is $(png_size "$work/out/$name.png")"
done
[ "$(ls "$work/out" | wc -l)" = 3 ] || fail "other pictures: $(ls "$work/out")"
[ -z "$(ls -A "$work/tmp")" ] || fail "the gallery left $(ls -A "$work/tmp") behind"

gallery "$work/bad" title_login_reward no_such_screen >"$work/bad.log" 2>&1
status=$?
[ "$status" = 2 ] || fail "an unknown screen gave exit status $status"
grep -q "no screen named 'no_such_screen'" "$work/bad.log" || fail "the refusal: $(cat "$work/bad.log")"
[ ! -e "$work/bad/title_login_reward.png" ] || fail "a picture was taken before the refusal"

[ "$(gallery --list | wc -l)" = 21 ] || fail "--list names $(gallery --list | wc -l) screens"
echo "ok"
