# Sourced by the scripts of tests/app/ after sql.sh: a data folder as a player
# past the first-run tutorial has it, and the taps from the title to the level
# select.
#
# past_tutorial APP DIR [KEY VALUE]...: boots APP once into the fresh folder
# DIR, marks the tutorial done ("GameZhiYin" 17), gives pet 1 (the pet screen's
# start needs one), marks today's toy notice seen (it would lie over the login
# reward) and sets each further KEY of the key/value store to VALUE. Fails
# when the boot fails or a value does not stick.
past_tutorial() {
    local app="$1" dir="$2"
    shift 2
    "$app" --headless --seconds 6 --data-dir "$dir" >/dev/null 2>"$dir.boot" || return 1
    set -- GameZhiYin 17 CW_JieSuo1 1 "$@"
    while [ $# -ge 2 ]; do
        sql "$dir/toskData.tz" "update toskData set value = '$2' where key = '$1'" >/dev/null
        [ "$(sql "$dir/toskData.tz" "select value from toskData where key = '$1'")" = "$2" ] || return 1
        shift 2
    done
    sed -i 's:<WanJuLingMei>0</WanJuLingMei>:<WanJuLingMei>1</WanJuLingMei>:' "$dir/UserDefault.xml"
}

# The input from such a folder's boot to the level select, where it ends
# (about 12 s); the caller goes on with its own waits and taps.
road_to_level_select() {
    cat <<'IN'
# the title is up after about 4.4 s, with the login reward on it
wait 5
tap 240 100      # claim today's reward
wait 1.5
tap 240 239      # close the reward
wait 0.5
tap 240 400      # the start area: hero select
wait 1.5
tap 240 78       # hero select's go-on: the pet screen
wait 1.5
tap 240 80       # the pet screen's start: the level select
IN
}
