#!/bin/bash
# Makes the hostile records the record's tests and its fuzz target start from
# (fuzz/corpus/fuzz_record/), each from the SQL below, with the sqlite3 shell.
# Usage: tools/make_record_seeds.sh [SOURCE-DIR]; commit what it makes.
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"
out=fuzz/corpus/fuzz_record
command -v sqlite3 >/dev/null || { echo "make_record_seeds: sqlite3 is not installed" >&2; exit 1; }
mkdir -p "$out"

# The table every record has held, as the program makes it.
table='CREATE TABLE answers( at INTEGER NOT NULL, activity TEXT NOT NULL, kind INTEGER NOT NULL, right INTEGER NOT NULL, took_ms INTEGER NOT NULL);'
rows="INSERT INTO answers VALUES(1766232000,'3',0,1,1200),(1766232100,'9',1,1,4000),(1766232200,'9',2,1,9000);"
endless='WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r)'

make() {
  local name=$1 sql=$2
  rm -f "$out/$name"
  sqlite3 "$out/$name" "$sql"
}

# Records: as made before stamps, and as made now.
make unstamped.sqlite "$table $rows"
make stamped.sqlite "$table $rows PRAGMA application_id=1902475858; PRAGMA user_version=1;"
# Times and counts at the ends of their types, and values of the wrong type.
make extreme_values.sqlite "$table INSERT INTO answers VALUES
  (9223372036854775807,'1',0,1,9223372036854775807),
  (-9223372036854775808,'2',0,0,-9223372036854775808),
  ('noon',x'00',1,'yes',1e300),(1766232000,'',7,-1,-5),(1766232000,'4',-9223372036854775808,2,0);"
# Not records: each is refused and left as it is.
make other_program.sqlite "CREATE TABLE notes(t TEXT); INSERT INTO notes VALUES('a parent''s note');"
make foreign_answers.sqlite "CREATE TABLE answers(question TEXT, answer TEXT); INSERT INTO answers VALUES('2+2','4');"
make view.sqlite "CREATE VIEW answers AS $endless SELECT n AS at, '1' AS activity, 0 AS kind, 1 AS right, n AS took_ms FROM r ORDER BY n DESC;"
make trigger.sqlite "$table $rows CREATE TRIGGER stall BEFORE INSERT ON answers BEGIN $endless SELECT count(*) FROM r; END;"
make extra_table.sqlite "$table $rows CREATE TABLE more(x);"
make index.sqlite "$table $rows CREATE INDEX slow ON answers(at, took_ms);"
make other_stamp.sqlite "$table $rows PRAGMA application_id=1234;"
make later_version.sqlite "$table $rows PRAGMA application_id=1902475858; PRAGMA user_version=99;"
make other_version.sqlite "$table $rows PRAGMA user_version=3;"
make checked.sqlite "CREATE TABLE answers( at INTEGER NOT NULL, activity TEXT NOT NULL, kind INTEGER NOT NULL, right INTEGER NOT NULL, took_ms INTEGER NOT NULL CHECK(took_ms >= 0));"
