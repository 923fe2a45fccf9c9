#!/usr/bin/env python3
"""Writes seed price files for fuzz_price_db into the folder given as argument.

The seeds are generated rather than committed: the repository holds no
SQLite files."""
import os
import sqlite3
import sys

SCHEMA = ('CREATE TABLE PData (ID INTEGER PRIMARY KEY, State TEXT, City TEXT, Coef REAL,'
          ' Groceries INTEGER, Housing INTEGER, Utilities INTEGER, Transportation INTEGER,'
          ' "Health Care" INTEGER);')
ROWS = ("INSERT INTO PData VALUES (1,'Alabama','Anniston',1.0,0,0,0,0,0),"
        " (2,'Alabama','Auburn',1.06862,3,6,1,8,-4), (3,'Texas','Austin',1.25,10,50,-5,2,0);")
SEEDS = {
    'sample': SCHEMA + ROWS,
    'empty_table': SCHEMA,
    'untyped': ('CREATE TABLE PData (ID, State, City, Coef, Groceries, Housing, Utilities,'
                ' Transportation, "Health Care");'
                " INSERT INTO PData VALUES (1,'Ohio','A','1.5',1,'2',NULL,4,5), (2,'Ohio',NULL,'x',1,2,3,4,5);"),
    'view': ('CREATE TABLE T (a, b); INSERT INTO T VALUES (1, 2);'
             " CREATE VIEW PData AS SELECT a AS ID, 'S' AS State, 'C' AS City, b AS Coef,"
             ' 0 AS Groceries, 0 AS Housing, 0 AS Utilities, 0 AS Transportation, 0 AS "Health Care" FROM T;'),
    'other_app': 'CREATE TABLE moz_places (id INTEGER PRIMARY KEY, url TEXT);',
    'indexed': SCHEMA + ROWS + ' CREATE INDEX PDataState ON PData (State);',
}


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for name, sql in SEEDS.items():
        path = os.path.join(folder, name)
        if os.path.exists(path):
            os.remove(path)
        db = sqlite3.connect(path)
        db.execute('PRAGMA page_size=512')
        db.executescript(sql)
        db.commit()
        db.close()


if __name__ == '__main__':
    main()
