# Reads or changes a SQLite file the way another program would, for the database scripts:
#   _sqlite_peek.py FILE hex SQL       writes the first column of each row as UTF-8 hex to peek.txt
#   _sqlite_peek.py FILE run SQL       runs one statement (its text is UTF-8)
import sqlite3
import sys

path, mode, sql = sys.argv[1], sys.argv[2], sys.argv[3]
# The statement may spell characters as \uXXXX (the scripts are Shift-JIS).
sql = sql.encode("ascii").decode("unicode_escape")
db = sqlite3.connect(path)
if mode == "hex":
    rows = db.execute(sql).fetchall()
    with open("peek.txt", "w", encoding="ascii") as out:
        out.write(" ".join(str(row[0]).encode("utf-8").hex() for row in rows))
else:
    db.execute(sql)
    db.commit()
