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
RELABEL = "PRAGMA writable_schema=ON; UPDATE sqlite_schema SET type = '{to}' WHERE type = '{frm}'; PRAGMA writable_schema=OFF;"


def or_tree(first, count):
    """`count` equalities on c as a balanced tree of ORs."""
    if count == 1:
        return f'c={first % 10}'
    half = count // 2
    return f'({or_tree(first, half)} OR {or_tree(first + half, count - half)})'


# PData a table whose partial indexes the planner weighs against every query.
PARTIAL_INDEXES = ('CREATE TABLE PData (ID INTEGER PRIMARY KEY, State, City, Coef, Groceries, Housing, Utilities,'
                   ' Transportation, "Health Care", c);'
                   " INSERT INTO PData VALUES (1,'Ohio','Akron',1.25,1,2,3,4,5,1), (2,'Ohio','Dayton',0.75,0,0,0,0,0,2);"
                   + ''.join(f'CREATE INDEX P{i} ON PData ({("State", "ID", "City", "c")[i]}, c) WHERE {or_tree(0, 150)};'
                             for i in range(4)))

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
    # Hostile shapes. PData as a view is refused before it is read, however labelled.
    'view_chain_relabelled': ('CREATE TABLE T (ID INTEGER PRIMARY KEY, State, City); CREATE VIEW V0 AS SELECT * FROM T;'
                              + ''.join(f'CREATE VIEW V{i} AS SELECT * FROM V{i - 1};' for i in range(1, 40))
                              + 'CREATE VIEW PData AS SELECT * FROM V39;' + RELABEL.format(frm='view', to='VIEW')),
    'partial_indexes': PARTIAL_INDEXES,
    'trigger_and_views_beside': (SCHEMA + ROWS + ' CREATE VIEW V AS SELECT * FROM PData, PData AS p;'
                                 ' CREATE TRIGGER Tr AFTER INSERT ON PData BEGIN DELETE FROM PData; END;'),
    'generated_relabelled': ('CREATE TABLE PData (ID INTEGER PRIMARY KEY, State, City, Coef, Groceries, Housing,'
                             ' Utilities, Transportation, "Health Care", g AS (trim(City, State)));'
                             " INSERT INTO PData VALUES (1, 'Ohio', 'Akron', 1, 0, 0, 0, 0, 0);"
                             + RELABEL.format(frm='table', to='Table')),
    'text_ids': ('CREATE TABLE PData (ID, State, City, Coef, Groceries, Housing, Utilities,'
                 ' Transportation, "Health Care");'
                 " INSERT INTO PData VALUES ('1','Ohio','A','1.5','1','2','3','4','5'),"
                 " ('02','Ohio','B','0.75','1','2','3','4','5');"),
    'generated_city': ('CREATE TABLE PData (ID INTEGER PRIMARY KEY, State, Name, City AS (upper(Name)), Coef,'
                       ' Groceries, Housing, Utilities, Transportation, "Health Care");'
                       " INSERT INTO PData (ID, State, Name, Coef) VALUES (1, 'Ohio', 'a', 1);"),
}
# A FIFO beside a seed, or a name beyond the length limit, cannot travel as a
# fuzzer input of at most 16 KiB; the store's tests cover them.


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
