#!/usr/bin/python3
"""Appends the benchmark rows to a dBASE III table with python3-dbf (no index), then reads
every field of every row back.

Usage: python_dbf_peer.py ROWS_FILE TABLE_FILE
ROWS_FILE holds one row a line in cp1252: name;number;yyyymmdd;city.
Prints the number of rows appended, the seconds spent in the append loop alone and the seconds
of the read-back, both timed here so that the interpreter's start-up is left out.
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
    appended = time.perf_counter() - start
    table.open(dbf.READ_ONLY)
    start = time.perf_counter()
    seen = 0
    for record in table:
        for value in record:
            seen += value is not None
    table.close()
    scanned = time.perf_counter() - start
    if seen != 4 * len(rows):
        sys.exit("read back %d values, expected %d" % (seen, 4 * len(rows)))
    print(len(rows), "%.6f" % appended, "%.6f" % scanned)


if __name__ == "__main__":
    main()
