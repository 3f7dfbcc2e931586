#!/usr/bin/env bash
# Run by hand, not by the suite: makes each one-value change below alone in a
# source tree, rebuilds the test programs that should notice it, runs them,
# and puts the file back. Each change must fail at least one of them; the
# script prints one line per change and exits 1 when any change passes.
#   tests/tools/one_value_changes.sh SOURCE_DIR BUILD_DIR
# Use a copy of the tree: the changes are written into SOURCE_DIR's files.
set -u
src="$1"
build="$2"
tests=(test_game_scripts test_game_tutorial test_game_hammer test_game_levelup test_game_hero_stats test_game_starup)
export TARVOQUEST_ASSETS="$src/assets"

# file | text | changed text | what it is
changes=$(cat <<'LIST'
Classes/battle/levels/Level2Script.cpp|{6, at(1), createGroup(11, true, false)}|{6, at(1), createGroup(11, false, false)}|level 2 step 6 fire flag
Classes/battle/levels/Level4Script.cpp|level.step11 = createGroup(25, false, true);|level.step11 = createGroup(25, false, false);|level 4 step 11 jitter
Classes/battle/levels/Level2Script.cpp|{8, from(501), checkNow()}|{8, from(301), checkNow()}|level 2 step 8 end rule 501 -> 301
Classes/battle/levels/Level6Script.cpp|{3, at(350), createGroup(32, false, false)}|{3, at(360), createGroup(32, false, false)}|level 6 step 3 frame 350 -> 360
Classes/battle/levels/Level9Script.cpp|cageElitePlan({3, 4, 3, 36, 37})|cageElitePlan({3, 4, 3, 37, 37})|level 9 step 12 formation 36 -> 37
Classes/battle/levels/Level9Script.cpp|cageElitePlan({3, 4, 3, 36, 37})|cageElitePlan({3, 4, 2, 36, 37})|level 9 elite kind 3 -> 2
Classes/battle/levels/Level14Script.cpp|level.step7 = QOM_createNiaoLong(0);|level.step7 = QOM_createNiaoLong(1);|level 14 cage kind 0 -> 1
Classes/battle/levels/Level15Script.cpp|eliteBossPlan({1, 4})|eliteBossPlan({1, 3})|level 15 boss kind 4 -> 3
Classes/battle/levels/Level17Script.cpp|cageElitePlan({1, 2, 4, 34, 35})|cageElitePlan({1, 2, 3, 34, 35})|level 17 elite kind 4 -> 3
Classes/battle/levels/Level22Script.cpp|level.step13 = createGroup(12, true, false);|level.step13 = createGroup(13, true, false);|levels 22 and 29 step 13 formation 12 -> 13
Classes/battle/levels/Level23Script.cpp|{2, at(100), createGroup(27, true, true)}|{2, at(110), createGroup(27, true, true)}|level 23 step 2 wave frame 100 -> 110
Classes/battle/levels/Level27Script.cpp|{8, at(200), createGroup(5, true, false)}|{8, at(200), createGroup(5, false, false)}|level 27 step 8 fire flag
Classes/battle/levels/Level27Script.cpp|{14, at(60), showWarning()},||level 27 finale's warning deleted
Classes/battle/levels/Level26Script.cpp|carrierSpeedRight, 20, 30>|carrierSpeedRight, 15, 30>|level 26 right carrier speed 2-3 -> 1.5-3
Classes/battle/levels/Level11Script.cpp|carrierSpeedRight, 15, 30>|carrierSpeedRight, 15, 29>|level 11 right carrier speed 1.5-3 -> 1.5-2.9
Classes/battle/levels/TutorialScript.cpp|{4, at(630), call(|{4, at(620), call(|tutorial hint 3 frame 630 -> 620
Classes/battle/levels/TutorialScript.cpp|{5, at(2), createGroup(6, true, false)}|{5, at(2), createGroup(6, false, false)}|tutorial step 5 fire flag
Classes/battle/levels/TutorialScript.cpp|QOM_createBoss(2, 6, 0)|QOM_createBoss(2, 5, 0)|tutorial boss kind 6 -> 5
Classes/battle/levels/TutorialScript.cpp|{6, otherwiseFrom(281), checkNow()}|{6, otherwiseFrom(301), checkNow()}|tutorial step 6 end rule 281 -> 301
Classes/battle/levels/KolEnemyManager.cpp|if (stars > bestStars) grant.setData(starsKey, stars);|grant.setData(starsKey, stars);|the best-stars rule made unconditional (stars could fall)
Classes/battle/levels/HammerMode.cpp|kMidOfferScore = 2500;|kMidOfferScore = 2501;|hammer mid-level offer 2500 -> 2501
Classes/battle/levels/HammerMode.cpp|Vec2(static_cast<float>(x), 860.0f)|Vec2(static_cast<float>(x), 850.0f)|hammer enemy start height 860 -> 850
Classes/menus/progression/HeroStatTables.cpp|150, 311, 491, 690|150, 311, 419, 690|hero 5 level-3 attack 491 -> 419
Classes/menus/progression/HeroStatTables.cpp|2200, 2600, 3200, 4000, 5000|2200, 2600, 3020, 4000, 5000|hero 4 level-3 combat power 3200 -> 3020
Classes/menus/progression/HeroStatTables.cpp|80,  86,  98,  116|80,  86,  98,  161|hero 4 level-4 defence 116 -> 161
Classes/menus/progression/HeroStatTables.cpp|3800, 3959, 4295|3800, 3959, 4259|hero 5 level-3 hit points 4295 -> 4259
Classes/menus/progression/HeroStatTables.cpp|0,    4000, 80, 100,|0,    4000, 80, 110,|hero 1 level-4 price 100 -> 110
Classes/menus/progression/HeroStatTables.cpp|230, 446, 683, 942, 1225, 1531, 1862, 2219, 2604, 3016,|230, 446, 683, 942, 1225, 1531, 1862, 2219, 2604, 3061,|hero 6 level-10 attack (its maximum-star value) 3016 -> 3061
LIST
)

failed=0
while IFS='|' read -r file text changed what; do
    [ -n "$file" ] || continue
    cp "$src/$file" /tmp/one_value_original
    if ! python3 - "$src/$file" "$text" "$changed" <<'PY'; then
import sys
path, old, new = sys.argv[1], sys.argv[2], sys.argv[3]
s = open(path).read()
if s.count(old) != 1:
    sys.exit(1)
open(path, "w").write(s.replace(old, new))
PY
        echo "NOT MADE  $what (the text is not in $file once)"
        failed=1
        continue
    fi
    if ! cmake --build "$build" -j6 --target "${tests[@]}" >/tmp/one_value_build.log 2>&1 </dev/null; then
        echo "CAUGHT    $what (the build fails)"
    else
        caught=""
        for t in "${tests[@]}"; do
            "$build/$t" --gtest_brief=1 >/dev/null 2>&1 </dev/null || caught="$caught $t"
        done
        if [ -n "$caught" ]; then
            echo "CAUGHT    $what:$caught"
        else
            echo "MISSED    $what"
            failed=1
        fi
    fi
    cp /tmp/one_value_original "$src/$file"
done <<<"$changes"
cmake --build "$build" -j6 --target "${tests[@]}" >/dev/null 2>&1
exit $failed
