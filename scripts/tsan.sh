#!/usr/bin/env bash
# Builds the test programs that start threads under ThreadSanitizer (the tsan
# preset) and runs each; any race report fails the run. Only these programs:
# the others run on one thread and gain nothing but build time. Left out:
# test_engine_sdlaudio, whose audio thread lives in the uninstrumented SDL
# library.
set -euo pipefail
cd "$(dirname "$0")/.."
programs=(
  test_engine_armature test_engine_assets test_engine_audio test_engine_core test_engine_net
  test_game_core test_game_loading test_game_title_popups
)
bash scripts/deps.sh
cmake --preset tsan >/dev/null
cmake --build --preset tsan -j "$(nproc)" --target "${programs[@]}"
export TARVOQUEST_ASSETS="$PWD/assets"
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
failed=()
for program in "${programs[@]}"; do
  echo "== $program (ThreadSanitizer)"
  "build/tsan/$program" --gtest_brief=1 || failed+=("$program")
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "ThreadSanitizer run failed: ${failed[*]}" >&2
  exit 1
fi
echo "ThreadSanitizer run passed: ${#programs[@]} programs"
