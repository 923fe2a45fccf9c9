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
VIEW_OF_ROWS = ('CREATE TABLE T (ID INTEGER PRIMARY KEY, State, City, Coef, Groceries, Housing, Utilities,'
                ' Transportation, "Health Care");'
                " INSERT INTO T VALUES (1,'Alabama','Anniston',1.0,0,0,0,0,0);"
                ' CREATE VIEW PData AS SELECT ID, State, {city} AS City, Coef, Groceries, Housing, Utilities,'
                ' Transportation, "Health Care" FROM T {where};')
RELABEL = "PRAGMA writable_schema=ON; UPDATE sqlite_schema SET type = '{to}' WHERE type = '{frm}'; PRAGMA writable_schema=OFF;"


def and_tree(first, count, tables):
    """`count` equalities between `tables` copies of T as a balanced tree of ANDs."""
    if count == 1:
        return f't{first % tables}.{"abc"[first % 3]} = t{(first * 7 + 1) % tables}.{"abc"[(first + 1) % 3]}'
    half = count // 2
    return f'({and_tree(first, half, tables)} AND {and_tree(first + half, count - half, tables)})'


# A 64-way join under 300 terms over a table with 8 indexes: costly to plan.
COSTLY_PLAN = ('CREATE TABLE T (ID INTEGER PRIMARY KEY, State, City, a, b, c);'
               " INSERT INTO T VALUES (1,'Ohio','Akron',1,1,1);"
               + ''.join(f'CREATE INDEX T{i} ON T ({", ".join("abc"[(i + k) % 3] for k in range(3))}, ID);'
                         for i in range(8))
               + ' CREATE VIEW PData AS SELECT t0.* FROM ' + ', '.join(f'T AS t{i}' for i in range(64))
               + ' WHERE ' + and_tree(0, 300, 64) + ';')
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
    # Hostile shapes: single calls and statements that the answer time cannot reach.
    'view_instr': VIEW_OF_ROWS.format(city='City', where="WHERE instr(printf('%.*c', 20000000, 'a'),"
                                      " printf('%.*c', 2000000, 'a') || 'b') >= 0"),
    'view_zeroblob': VIEW_OF_ROWS.format(city='zeroblob(1000000000)', where=''),
    'view_randomblob': VIEW_OF_ROWS.format(city='randomblob(1000000000)', where=''),
    'view_printf': VIEW_OF_ROWS.format(city="printf('%.*c', 1000000000, 'x')", where=''),
    'view_chain': ('CREATE TABLE T (ID INTEGER PRIMARY KEY, State, City); CREATE VIEW V0 AS SELECT * FROM T;'
                   + ''.join(f'CREATE VIEW V{i} AS SELECT * FROM V{i - 1};' for i in range(1, 40))
                   + 'CREATE VIEW PData AS SELECT * FROM V39;'),
    'view_fan': ('CREATE TABLE T (ID INTEGER PRIMARY KEY, State, City); CREATE VIEW V0 AS SELECT * FROM T;'
                 + ''.join(f'CREATE VIEW V{i} AS SELECT * FROM V{i - 1} UNION ALL SELECT * FROM V{i - 1};'
                           for i in range(1, 15))
                 + 'CREATE VIEW PData AS SELECT * FROM V14;'),
    'view_chain_relabelled': ('CREATE TABLE T (ID INTEGER PRIMARY KEY, State, City); CREATE VIEW V0 AS SELECT * FROM T;'
                              + ''.join(f'CREATE VIEW V{i} AS SELECT * FROM V{i - 1};' for i in range(1, 40))
                              + 'CREATE VIEW PData AS SELECT * FROM V39;' + RELABEL.format(frm='view', to='VIEW')),
    'costly_plan': COSTLY_PLAN,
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
    'endless_rows': ('CREATE VIEW PData AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n)'
                     " SELECT i AS ID, 'Ohio' AS State, 'City' AS City, 1.0 AS Coef, 0 AS Groceries, 0 AS Housing,"
                     ' 0 AS Utilities, 0 AS Transportation, 0 AS "Health Care" FROM n;'),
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
