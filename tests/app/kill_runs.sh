# Sourced by the kill tests of tests/app/ (with $app, $seed and $work set):
# `start DIR SECONDS` runs the program in the background on the data folder DIR
# with $work/input.txt, its trace in DIR.trace (pid in $pid);
# `wait_trace DIR PATTERN TRIES` waits until the trace holds PATTERN (false when
# the run ended first or after TRIES milliseconds or so); `now_ms` is the clock.
start() {
    "$app" --headless --seed $seed --seconds "$2" --data-dir "$1" --trace --input "$work/input.txt" \
        >"$1.trace" 2>"$1.err" &
    pid=$!
}
wait_trace() {
    for _ in $(seq "$3"); do
        grep -q "$2" "$1.trace" 2>/dev/null && return 0
        kill -0 "$pid" 2>/dev/null || return 1
        sleep 0.001
    done
    return 1
}
now_ms() { date +%s%3N; }
