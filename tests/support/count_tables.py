"""What the tests of many files read back: the counts of bytes made here,
and the tables of a --csv run over several files."""

import collections
import csv
import io

HEADER = ["file", "code", "name", "count"]


def byte_counts(content):
    """The 256 counts of `content`, made here."""
    counts = collections.Counter(content)
    return [counts.get(value, 0) for value in range(256)]


def tables_of(output):
    """The CSV as (file name as bytes, 256 counts) in order, each table
    checked for its header, its codes in order and its names."""
    rows = list(csv.reader(io.StringIO(output.decode("latin-1"), newline="")))
    assert rows and rows[0] == HEADER, rows[:1]
    body = rows[1:]
    assert len(body) % 256 == 0, len(body)
    tables = []
    for start in range(0, len(body), 256):
        table = body[start:start + 256]
        name = table[0][0]
        for code, row in enumerate(table):
            assert len(row) == 4 and row[0] == name and row[1] == str(code), row
        tables.append((name.encode("latin-1"), [int(row[3]) for row in table]))
    return tables
