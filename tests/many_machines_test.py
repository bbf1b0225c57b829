#!/usr/bin/env python3
"""The built program's side for counting beyond one machine: lists of
names (--files-from, --null) of any length and any name, totals alone
(--total in each form) and their merging (--merge) against one run and
against sums made here, and the records of files that failed.

The program is TALLOX_BINARY, behind TALLOX_LAUNCHER when that is set."""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "support"))
from count_tables import byte_counts, tables_of  # noqa: E402

TALLOX = os.environ.get("TALLOX_BINARY", "tallox")
LAUNCHER = os.environ.get("TALLOX_LAUNCHER", "").split()
WINDOWS = LAUNCHER[:1] == ["wine"]
ARG_MAX = os.sysconf("SC_ARG_MAX") if hasattr(os, "sysconf") else 2 << 20


def run(arguments, cwd, stdin=b""):
    done = subprocess.run(LAUNCHER + [TALLOX] + arguments, cwd=cwd, input=stdin, capture_output=True, timeout=600)
    return done.returncode, done.stdout, done.stderr


class Scratch(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="tallox-machines-")

    def tearDown(self):
        shutil.rmtree(self.root)

    def file(self, name, content):
        path = os.path.join(self.root.encode(), name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(content)
        return name

    def content(self, name):
        with open(os.path.join(self.root.encode(), name), "rb") as f:
            return f.read()

    def run_here(self, arguments, stdin=b""):
        return run([os.fsdecode(a) if isinstance(a, bytes) else a for a in arguments], self.root, stdin)


class FilesFrom(Scratch):
    ODD = [b"plain", b"new\nline", b"comma, here", b'q"uote', b"-leading-dash", b"--csv", b"\xff\xfe-latin"]

    def odd_names(self):
        names = self.ODD if not WINDOWS else [n for n in self.ODD if b"\n" not in n and b'"' not in n and n[0] < 128]
        # Names that start with dashes at the top, where a command line would take them for options.
        return [self.file(b"odd/" + name, name * 3) for name in names] + [self.file(b"-top", b"t"),
                                                                           self.file(b"--total", b"tt")]

    def test_a_list_of_any_name_counts_each_as_named(self):
        names = self.odd_names()
        for separator, option in ((b"\0", ["-0"]), (b"\0", ["--null"]), (b"\n", [])):
            listed = [n for n in names if separator not in n]
            with self.subTest(separator=separator):
                status, output, messages = self.run_here(["--csv", "--files-from", "-"] + option,
                                                         separator.join(listed) + separator)
                self.assertEqual((status, messages), (0, b""))
                self.assertEqual(tables_of(output), [(n, byte_counts(self.content(n))) for n in listed])
        # The FILEs first, then the list; the last name may lack its end.
        self.file(b"list", b"\n".join(n for n in names if b"\n" not in n))
        status, output, _ = self.run_here(["--csv", "odd/plain", "--files-from=list"])
        self.assertEqual(status, 0)
        self.assertEqual([n for n, _ in tables_of(output)], [b"odd/plain"] + [n for n in names if b"\n" not in n])

    def test_a_hundred_thousand_names_beyond_the_command_line(self):
        files = [self.file(b"many/%s/%03d" % (b"x" * 40, i), bytes([i % 256]) * (i % 7)) for i in range(500)]
        names = [files[i % len(files)] for i in range(100_000)]
        listed = b"\0".join(names) + b"\0"
        self.assertGreater(len(listed), ARG_MAX)
        status, output, messages = self.run_here(["--total", "--files-from", "-", "-0"], listed)
        self.assertEqual((status, messages), (0, b""))
        rows = output.decode().splitlines()
        expected = [0] * 256
        for name in names:
            for value, n in enumerate(byte_counts(self.content(name))):
                expected[value] += n
        self.assertEqual([int(row.split(",")[-1]) for row in rows[1:257]], expected)
        self.assertEqual(rows[257:], [",files,100000", ",bytes,%d" % sum(expected), ",failed,0"])

    def test_what_a_list_may_not_name(self):
        self.file(b"d/a", b"a")
        self.file(b"d/sub/b", b"bb")
        cases = [
            ("a directory", ["--csv"], b"d\nd/a\n", [b"d/a"], b"tallox: d: not a regular file\n", 2),
            ("a tree with -r", ["--csv", "-r"], b"d\n", [b"d/a", b"d/sub/b"], b"", 0),
            ("a missing file", ["--csv"], b"gone\nd/a\n", [b"d/a"], b"tallox: gone: no such file\n", 2),
            ("standard input, the list already", ["--csv"], b"-\nd/a\n", [b"d/a"],
             b"tallox: -: standard input is read once, already\n", 2),
            ("an empty list", ["--csv"], b"", [], b"", 0),
        ]
        if not WINDOWS:
            os.mkfifo(os.path.join(self.root, "fifo"))
            cases.append(("a FIFO, passed over", ["--csv"], b"fifo\nd/a\n", [b"d/a"],
                          b"tallox: fifo: a FIFO or device in the list, passed over\n", 0))
        for name, options, listed, expected, errors, code in cases:
            with self.subTest(name):
                status, output, messages = self.run_here(options + ["--files-from", "-"], listed)
                failed = errors.count(b"\n") if code else 0
                if failed:
                    errors += b"tallox: %d of %d files failed\n" % (failed, failed + len(expected))
                self.assertEqual((status, messages), (code, errors))
                self.assertEqual([n for n, _ in tables_of(output)] if output else [], expected)
        # A list that cannot be read is a failure in its place.
        status, output, messages = self.run_here(["--csv", "d/a", "--files-from", "no-list"])
        self.assertEqual((status, messages), (2, b"tallox: no-list: no such list\ntallox: 1 of 2 files failed\n"))
        self.assertEqual([n for n, _ in tables_of(output)], [b"d/a"])


class TotalsAndMerge(Scratch):
    FORMS = (["--total"], ["--total", "--csv", "--fraction"], ["--total", "--stats", "--csv"], ["--total", "--json"])

    def setUp(self):
        super().setUp()
        self.shards = []
        for shard in range(3):
            names = [self.file(b"s%d/%d" % (shard, i), os.urandom(1000 * i + shard) + b"text " * (i * 50 + 1))
                     for i in range(5)]
            self.shards.append(names)
        self.everything = [name for names in self.shards for name in names]

    def test_shards_merge_into_one_run(self):
        for form in self.FORMS:
            with self.subTest(form=" ".join(form)):
                for shard, names in enumerate(self.shards):
                    status, output, _ = self.run_here(form + names)
                    self.assertEqual(status, 0)
                    self.file(b"total%d" % shard, output)
                status, one, _ = self.run_here(form + self.everything)
                self.assertEqual(status, 0)
                status, merged, messages = self.run_here(["--merge", "total0", "total1", "total2"])
                self.assertEqual((status, messages), (0, b""))
                self.assertEqual(merged, one)
                stream = b"".join(self.content(b"total%d" % shard) for shard in range(3))
                self.assertEqual(self.run_here(["--merge", "-"], stream), (0, one, b""))

    def test_a_merged_total_is_the_direct_sum(self):
        everything = b"".join(self.content(name) for name in self.everything)
        for shard, names in enumerate(self.shards):
            self.file(b"total%d" % shard, self.run_here(["--total", "--json"] + names)[1])
        status, merged, _ = self.run_here(["--merge", "total0", "total1", "total2"])
        self.assertEqual(status, 0)
        total = json.loads(merged)
        self.assertEqual(total["counts"], byte_counts(everything))
        self.assertEqual((total["files"], total["bytes"], total["failed"]), (15, len(everything), 0))
        # Each file's neighbours, its last byte's neighbour its first, as ent pairs them.
        products = sum(sum(a * b for a, b in zip(c, c[1:] + c[:1])) for c in map(self.content, self.everything))
        self.assertEqual((total["serial_bytes"], total["serial_products"]), (len(everything), products))
        groups = [c[i:i + 6] for c in map(self.content, self.everything) for i in range(0, len(c) - 5, 6)]
        hits = sum(1 for g in groups
                   if int.from_bytes(g[:3], "big") ** 2 + int.from_bytes(g[3:], "big") ** 2 <= (2 ** 24 - 1) ** 2)
        self.assertEqual((total["monte_carlo_groups"], total["monte_carlo_hits"]), (len(groups), hits))

    def test_sums_past_64_bits_stay_exact(self):
        output = self.run_here(["--total", "--json"] + self.shards[0])[1].decode()
        big = 2 ** 64 + 12345
        with_big = output.replace('"serial_products":%d}' % json.loads(output)["serial_products"],
                                  '"serial_products":%d}' % big)
        status, merged, _ = self.run_here(["--merge", "-"], (with_big * 3).encode())
        self.assertEqual(status, 0)
        self.assertTrue(merged.decode().endswith('"serial_products":%d}\n' % (3 * big)), merged[-60:])
        stats = self.run_here(["--total", "--stats", "--csv"] + self.shards[0])[1].decode().splitlines()
        header, row = stats[0].split(","), stats[1].split(",")
        row[header.index("serial_products")] = str(big)
        status, merged, _ = self.run_here(["--merge", "-"], ("\n".join([stats[0], ",".join(row)]) + "\n").encode() * 2)
        self.assertEqual(status, 0)
        self.assertEqual(merged.decode().splitlines()[1].split(",")[header.index("serial_products")], str(2 * big))

    def test_what_merge_refuses(self):
        self.file(b"counts", self.run_here(["--total"] + self.shards[0])[1])
        self.file(b"object", self.run_here(["--total", "--json"] + self.shards[0])[1])
        self.file(b"one file", self.run_here(["--csv", self.shards[0][0]])[1])
        self.file(b"per file", self.run_here(["--json"] + self.shards[0])[1])
        self.file(b"cut", self.content(b"counts").rsplit(b",failed", 1)[0])
        cases = [
            (["one file"], b"tallox: one file: is a counts table without a total's rows of files, bytes and failed\n",
             1),
            (["per file"], b"tallox: per file: line 1 is no total written by --total --json\n", 1),
            (["counts", "object"], b"tallox: object: line 1 holds a total of another form than the first total's\n", 1),
            (["cut"], b"tallox: cut: ends within a total\n", 1),
            (["missing"], b"tallox: missing: no such file\n", 2),
            (["-"], b"tallox: -: holds no total written by --total\n", 1),
        ]
        for inputs, errors, code in cases:
            with self.subTest(inputs):
                self.assertEqual(self.run_here(["--merge"] + inputs), (code, b"", errors))


class FailedFiles(Scratch):
    def test_each_failure_is_a_record_at_its_place_and_counted_at_the_end(self):
        self.file(b"a", b"aaa")
        self.file(b"b", b"bb")
        for form in (["--json"], ["--total", "--json"]):
            with self.subTest(form=form):
                status, output, messages = self.run_here(form + ["a", "gone", "b", "d/lost"])
                self.assertEqual(status, 2)
                self.assertEqual(messages, b"tallox: gone: no such file\ntallox: d/lost: no such file\n"
                                           b"tallox: 2 of 4 files failed\n")
                objects = [json.loads(line) for line in output.splitlines()]
                failures = [o for o in objects if "error" in o]
                self.assertEqual(failures, [{"file": "gone", "error": "no such file", "exit": 2},
                                            {"file": "d/lost", "error": "no such file", "exit": 2}])
                if form == ["--json"]:
                    self.assertEqual([o["file"] for o in objects], ["a", "gone", "b", "d/lost"])
                else:
                    self.assertEqual((objects[-1]["files"], objects[-1]["failed"]), (2, 2))
        # Passed on by --merge, which keeps the first one's exit status.
        self.file(b"t1", self.run_here(["--total", "--json", "a", "gone"])[1])
        self.file(b"t2", self.run_here(["--total", "--json", "b", "d/lost"])[1])
        one = self.run_here(["--total", "--json", "a", "gone", "b", "d/lost"])[1]
        self.assertEqual(self.run_here(["--merge", "t1", "t2"]), (2, one, b"tallox: 2 of 4 files failed\n"))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
