# Sourced by the scripts of tests/app/: `sql FILE STATEMENT` runs SQL on a
# database with the sqlite3 program, or with Python's sqlite3 module when that
# program is missing; a script without either is skipped (exit status 77).
sql() {
    if command -v sqlite3 >/dev/null 2>&1; then
        sqlite3 "$1" "$2"
    else
        python3 - "$1" "$2" <<'PY'
import sqlite3, sys
con = sqlite3.connect(sys.argv[1])
for row in con.execute(sys.argv[2]):
    print("|".join(str(v) for v in row))
con.commit()
con.close()
PY
    fi
}
# `store_counts DIR`: the values of the key/value keys named in $keys_data and
# of the preferences named in $keys_prefs in the data folder DIR, on one line.
store_counts() {
    local k out=""
    for k in $keys_data; do out="$out $k=$(sql "$1/toskData.tz" "select value from toskData where key = '$k'")"; done
    for k in $keys_prefs; do
        out="$out $k=$(sed -n "s:.*<$k>\\(-\\?[0-9]*\\)</$k>.*:\\1:p" "$1/UserDefault.xml")"
    done
    echo "$out"
}
if ! command -v sqlite3 >/dev/null 2>&1 && ! python3 -c 'import sqlite3' >/dev/null 2>&1; then
    echo "SKIP: neither the sqlite3 program nor Python's sqlite3 module is available"
    exit 77
fi
