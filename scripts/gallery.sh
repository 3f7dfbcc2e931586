#!/usr/bin/env bash
# Writes one PNG per screen into OUTDIR, taken in a window nobody sees
# (SDL_VIDEODRIVER=offscreen), to look at every screen without playing:
#   scripts/gallery.sh OUTDIR [SCREEN...]
# With SCREEN names only those are taken; `scripts/gallery.sh --list` names
# them all. It needs build/dev/tarvoquest (./run.sh builds it) and builds the
# battle recorder (tq_record_battle) itself.
#
# The first-run road: the recorder's bot walks a fresh install from the
# tutorial battle to the battle of level 2 (as tests/app/first_run_test.sh
# does) and writes its input script; a headless replay with --trace gives the
# frame of each scene. Each road screen is then the same run in the window,
# from a fresh folder with the same seed and input, stopped a moment before
# the bot's tap that answers the tutorial overlay on it (or some seconds into
# a battle). The other screens come from a folder past the tutorial, prepared
# in the store, and a short input script of their own.
set -euo pipefail

usage() {
    echo "usage: $0 OUTDIR [SCREEN...]   (--list names the screens)" >&2
    exit 2
}

root=$(cd "$(dirname "$0")/.." && pwd)
road_screens="tutorial_battle tutorial_victory three_star_reward building keys_shortage level_select_cloud
pre_battle battle_level1 victory_level1 red_envelopes level_select_levelup pre_battle_levelup level_up battle_level2"
menu_screens="title_login_reward hero_select pet star_up pause revive_offer defeat"
all="$(echo $road_screens $menu_screens)"

[ $# -ge 1 ] || usage
if [ "$1" = "--list" ]; then
    echo "$all" | tr ' ' '\n'
    exit 0
fi
case "$1" in -*) usage ;; esac
out=$1
shift
wanted=" $all "
if [ $# -gt 0 ]; then
    wanted=" $* "
    for name in "$@"; do
        case " $all " in *" $name "*) ;; *) echo "gallery: no screen named '$name' (--list names them)" >&2; exit 2 ;; esac
    done
fi
want() { case "$wanted" in *" $1 "*) return 0 ;; *) return 1 ;; esac; }

app="${TARVOQUEST_PROGRAM:-$root/build/dev/tarvoquest}"
recorder="${TARVOQUEST_RECORDER:-$root/build/dev/tq_record_battle}"
[ -x "$app" ] || { echo "gallery: $app is missing: run ./run.sh first" >&2; exit 2; }
mkdir -p "$out"
out=$(cd "$out" && pwd)
work=$(mktemp -d)
# Windows still running (an early exit, an interrupt) are stopped, and the
# work folder goes whatever the exit; the clean-up itself never changes the
# exit status.
cleanup() {
    local running
    running=$(jobs -p)
    if [ -n "$running" ]; then kill $running 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
# The empty input script: the road's recorder starts from it, and the title's
# screen plays it.
: >"$work/nothing.txt"
. "$root/tests/app/sql.sh"

jobs_max=$(($(nproc) / 2))
[ "$jobs_max" -ge 1 ] || jobs_max=1
seed=7

# shot NAME FOLDER INPUT SECONDS: in the background, the window from a fresh
# copy of FOLDER (an empty one when FOLDER is "-") playing INPUT, its picture
# after SECONDS into OUTDIR/NAME.png.
shot() {
    while [ "$(jobs -rp | wc -l)" -ge "$jobs_max" ]; do wait -n || true; done
    rm -rf "$work/$1.data"
    [ "$2" = "-" ] || cp -r "$2" "$work/$1.data"
    rm -f "$out/$1.png"
    echo "gallery: $1 at $4 s"
    SDL_VIDEODRIVER=offscreen "$app" --seed $seed --data-dir "$work/$1.data" --input "$3" --seconds "$4" \
        --screenshot "$out/$1.png" >"$work/$1.log" 2>&1 &
}

# --- the first-run road --------------------------------------------------------
road_wanted=no
for name in $road_screens; do want "$name" && road_wanted=yes; done
if [ "$road_wanted" = yes ]; then
    if [ -z "${TARVOQUEST_RECORDER:-}" ]; then
        (cd "$root" && cmake --build --preset dev --target tq_record_battle >"$work/build.log" 2>&1) ||
            { tail -20 "$work/build.log" >&2; echo "gallery: could not build tq_record_battle" >&2; exit 1; }
    fi
    [ -x "$recorder" ] || { echo "gallery: $recorder is missing" >&2; exit 2; }
    "$recorder" --data-dir "$work/record" --seed $seed --input "$work/nothing.txt" --out "$work/road.txt" \
        --until "level start 2" >/dev/null 2>"$work/record.err" ||
        { tail -3 "$work/record.err" >&2; echo "gallery: the bot did not reach level 2" >&2; exit 1; }
    seconds=$(awk '$1 == "wait" { s += $2 } END { print s + 1 }' "$work/road.txt")
    "$app" --headless --seed $seed --seconds "$seconds" --data-dir "$work/replay" --input "$work/road.txt" --trace \
        2>/dev/null | grep -E '^[0-9]+ (scene|level) ' >"$work/trace.txt"
    # The times (seconds) of the script's taps, one a line.
    awk '$1 == "wait" { t += $2 } $1 == "tap" { printf "%.4f\n", t }' "$work/road.txt" >"$work/taps.txt"

    # before_tap SCENE N K: a tenth of a second before the K-th tap after the
    # N-th start of SCENE.
    before_tap() {
        local frame
        frame=$(awk -v s="$1" -v n="$2" '$2 == "scene" && $3 == s && ++seen == n { print $1; exit }' "$work/trace.txt")
        [ -n "$frame" ] || { echo "gallery: the road never shows $1 ($2)" >&2; exit 1; }
        awk -v f="$frame" -v k="$3" '$1 * 60 >= f && ++seen == k { printf "%.4f", $1 - 0.1; exit }' "$work/taps.txt"
    }
    # into_level LEVEL S: S seconds after the fight of LEVEL starts.
    into_level() {
        awk -v l="$1" -v s="$2" '$2 == "level" && $3 == "start" && $4 == l { printf "%.4f", $1 / 60 + s; exit }' \
            "$work/trace.txt"
    }
    road() {
        [ -n "$2" ] || { echo "gallery: no moment found for $1" >&2; exit 1; }
        if want "$1"; then shot "$1" - "$work/road.txt" "$2"; fi
    }
    road tutorial_battle "$(into_level 99 4)"
    road three_star_reward "$(before_tap NewShengLiLayer 1 1)"
    road tutorial_victory "$(before_tap NewShengLiLayer 1 2)"
    road building "$(before_tap NewJianZaoLayer 1 1)"
    road keys_shortage "$(before_tap NewJianZaoLayer 1 3)"
    road level_select_cloud "$(before_tap XuanGuanLayer 1 1)"
    road pre_battle "$(before_tap XuanGuanLayer 1 2)"
    road battle_level1 "$(into_level 1 20)"
    road victory_level1 "$(before_tap NewShengLiLayer 2 2)"
    road red_envelopes "$(before_tap NewHongBaoLayer 1 1)"
    road level_select_levelup "$(before_tap XuanGuanLayer 2 1)"
    road pre_battle_levelup "$(before_tap XuanGuanLayer 2 2)"
    road level_up "$(before_tap ShengJiLayer 1 1)"
    road battle_level2 "$(into_level 2 4)"
fi

# --- screens of a folder past the tutorial -------------------------------------
menu_wanted=no
for name in $menu_screens; do want "$name" && menu_wanted=yes; done
if [ "$menu_wanted" = yes ]; then
    menu="$work/menu"
    db="$menu/toskData.tz"
    "$app" --headless --seconds 6 --data-dir "$menu" >/dev/null 2>&1
    set_value() { sql "$db" "update toskData set value = '$2' where key = '$1'" >/dev/null; }
    set_value GameZhiYin 17
    set_value CW_JieSuo1 1
    # The free revives used up, so that the revive offer has its close button.
    set_value ReviveTimes 3
    # Today's toy notice already seen, so that it does not lie over the login reward.
    sed -i 's:<WanJuLingMei>0</WanJuLingMei>:<WanJuLingMei>1</WanJuLingMei>:' "$menu/UserDefault.xml"
    # Hero 1 at level 5 with fragments and diamonds for a star.
    star="$work/star"
    cp -r "$menu" "$star"
    db="$star/toskData.tz"
    set_value LevelNum1 5
    set_value JiaoSeSuiPian1 10
    sed -i 's:<Game_ZuanShiNum>0</Game_ZuanShiNum>:<Game_ZuanShiNum>190</Game_ZuanShiNum>:' "$star/UserDefault.xml"

    cat >"$work/hero.txt" <<'IN'
wait 5
tap 240 100      # claim today's login reward
wait 1.5
tap 240 239      # close it
wait 0.5
tap 240 400      # the start area: hero select
wait 1.5
IN
    { cat "$work/hero.txt"; printf 'tap 240 78\nwait 1.5\n'; } >"$work/pet.txt"        # hero select's go-on
    { cat "$work/hero.txt"; printf 'tap 348 204\nwait 1.5\n'; } >"$work/star.txt"      # the star-up button
    cat "$work/pet.txt" - >"$work/battle.txt" <<'IN'
tap 240 80       # the pet screen's start: the level select
wait 2
tap 241 196      # level 1: the pre-battle popup
wait 2.5
tap 344 193      # start
wait 8.15
IN
    for _ in 1 2 3 4 5 6 7 8 9 10; do printf 'tap 240 89\nwait 0.1\n'; done >>"$work/battle.txt" # take the gift pack
    { cat "$work/battle.txt"; printf 'wait 2\ntap 446 688\nwait 1.5\n'; } >"$work/pause.txt" # the pause button (under the banner)
    # The hero flown into the enemies until it dies; a headless run finds when
    # the revive offer comes in.
    cp "$work/battle.txt" "$work/dive.txt"
    {
        echo "down 240 420"
        for y in $(seq 440 20 780); do printf 'wait 0.05\nmove 240 %d\n' "$y"; done
    } >>"$work/dive.txt"
    length() { awk '$1 == "wait" { s += $2 } END { printf "%.4f", s }' "$1"; }

    if want title_login_reward; then shot title_login_reward "$menu" "$work/nothing.txt" 4.9; fi
    if want hero_select; then shot hero_select "$menu" "$work/hero.txt" "$(length "$work/hero.txt")"; fi
    if want pet; then shot pet "$menu" "$work/pet.txt" "$(length "$work/pet.txt")"; fi
    if want star_up; then shot star_up "$star" "$work/star.txt" "$(length "$work/star.txt")"; fi
    if want pause; then shot pause "$menu" "$work/pause.txt" "$(length "$work/pause.txt")"; fi
    if want revive_offer || want defeat; then
        cp -r "$menu" "$work/probe"
        offer=$("$app" --headless --seed $seed --seconds "$(($(length "$work/dive.txt" | cut -d. -f1) + 60))" \
            --data-dir "$work/probe" --input "$work/dive.txt" --trace 2>/dev/null |
            awk '$2 == "sound" && $4 ~ /sfx_reviveViewOut/ { printf "%.4f", $1 / 60; exit }')
        [ -n "$offer" ] || { echo "gallery: the hero did not die in the dive" >&2; exit 1; }
        if want revive_offer; then shot revive_offer "$menu" "$work/dive.txt" "$(awk -v t="$offer" 'BEGIN { print t + 1 }')"; fi
        # The offer's close a second after it came in.
        { cat "$work/dive.txt"; awk -v t="$offer" -v d="$(length "$work/dive.txt")" \
            'BEGIN { printf "wait %.4f\ntap 450 750\nwait 3\n", t + 1 - d }'; } >"$work/defeat.txt"
        if want defeat; then shot defeat "$menu" "$work/defeat.txt" "$(length "$work/defeat.txt")"; fi
    fi
fi

wait
failed=0
for name in $all; do
    want "$name" || continue
    if [ ! -s "$out/$name.png" ]; then
        echo "gallery: no picture of $name: $(tail -2 "$work/$name.log" 2>/dev/null)" >&2
        failed=1
    fi
done
[ "$failed" = 0 ] && echo "gallery: pictures in $out"
exit $failed
