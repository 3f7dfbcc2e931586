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
if ! command -v sqlite3 >/dev/null 2>&1 && ! python3 -c 'import sqlite3' >/dev/null 2>&1; then
    echo "SKIP: neither the sqlite3 program nor Python's sqlite3 module is available"
    exit 77
fi
