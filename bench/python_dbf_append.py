#!/usr/bin/python3
"""Appends the benchmark rows to a dBASE III table with python3-dbf (no index).

Usage: python_dbf_append.py ROWS_FILE TABLE_FILE
ROWS_FILE holds one row a line in cp1252: name;number;yyyymmdd;city.
Prints the number of rows appended and the seconds spent in the append loop alone.
"""
import datetime
import sys
import time

import dbf


def main():
    rows_file, table_file = sys.argv[1], sys.argv[2]
    rows = []
    with open(rows_file, encoding="cp1252") as f:
        for line in f:
            name, number, ymd, city = line.rstrip("\n").split(";")
            rows.append((name, int(number),
                         datetime.date(int(ymd[:4]), int(ymd[4:6]), int(ymd[6:])), city))
    table = dbf.Table(table_file, "NOMBRE C(30); NUMERO N(6,0); FECHA D; CIUDAD C(20)",
                      dbf_type="db3", codepage="cp1252")
    table.open(dbf.READ_WRITE)
    start = time.perf_counter()
    for row in rows:
        table.append(row)
    table.close()
    print(len(rows), "%.6f" % (time.perf_counter() - start))


if __name__ == "__main__":
    main()
