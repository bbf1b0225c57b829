#!/usr/bin/python3
"""The built program's --compare against scipy: the Jensen-Shannon
distance (scipy.spatial.distance.jensenshannon, base 2), the divergence
of A from B with each count given 1/2 more (scipy.stats.entropy), each
one's entropy and the values whose share changed most, in text, CSV and
JSON; block by block at the same offsets; and the refusals.

Usage: compare_program_test.py; the program is TALLOX_BINARY."""

import csv
import io
import json
import os
import sys
import unittest

import numpy
import scipy.spatial.distance
import scipy.stats

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "support"))
from scratch_case import ScratchCase, run  # noqa: E402



def counts_of(data):
    return numpy.bincount(numpy.frombuffer(data, dtype=numpy.uint8), minlength=256)


def distance(a, b):
    return scipy.spatial.distance.jensenshannon(counts_of(a), counts_of(b), base=2)


def divergence(a, b):
    return scipy.stats.entropy(counts_of(a) + 0.5, counts_of(b) + 0.5, base=2)


def changed_most(a, b):
    share_a = counts_of(a) / len(a)
    share_b = counts_of(b) / len(b)
    order = numpy.argsort(-abs(share_b - share_a), kind="stable")[:16]
    return [(int(code), share_a[code], share_b[code]) for code in order]


class Compare(ScratchCase):
    def json_of(self, a, b, *options):
        code, out, err = run(["--compare", "--json", *options, self.write("a", a), self.write("b", b)], self.dir)
        self.assertEqual((code, err), (0, b""))
        return json.loads(out)

    def test_distance_of_known_shares(self):
        for a, b, expected in ((b"\0\0", b"\0\1", 0.5579230452841438),  # [1, 0] against [1/2, 1/2]
                               (b"aaaa", b"bbbbbbb", 1.0),
                               (b"abcabc", b"cbacba", 0.0)):
            with self.subTest(a=a, b=b):
                self.assertAlmostEqual(distance(a, b), expected, places=15)
                self.assertAlmostEqual(self.json_of(a, b)["distance"], expected, places=15)

    def test_figures_equal_scipys_in_every_format(self):
        rng = numpy.random.default_rng(5)
        a = rng.integers(0, 256, 5000, dtype=numpy.uint8).tobytes()
        b = bytes(rng.choice(numpy.frombuffer(b"the quick brown fox\n\0\0\xff", numpy.uint8), 3001))
        for first, second in ((a, b), (b, a), (a[:100], a[50:300])):
            with self.subTest(sizes=(len(first), len(second))):
                result = self.json_of(first, second)
                self.assertAlmostEqual(result["distance"], distance(first, second), places=13)
                self.assertAlmostEqual(result["divergence_bits"], divergence(first, second), places=12)
                self.assertEqual(result["divergence_prior"], 0.5)
                self.assertAlmostEqual(result["a"]["entropy"], scipy.stats.entropy(counts_of(first), base=2), places=12)
                self.assertAlmostEqual(result["b"]["entropy"], scipy.stats.entropy(counts_of(second), base=2), places=12)
                self.assertEqual((result["a"]["length"], result["b"]["length"]), (len(first), len(second)))
                expected = changed_most(first, second)
                self.assertEqual([c["code"] for c in result["changed_most"]], [code for code, _, _ in expected])
                for change, (_, share_a, share_b) in zip(result["changed_most"], expected):
                    self.assertAlmostEqual(change["share_a"], share_a, places=15)
                    self.assertAlmostEqual(change["share_b"], share_b, places=15)
                    self.assertAlmostEqual(change["difference"], share_b - share_a, places=15)
                code, out, err = run(["--compare", "--csv", "a", "b"], self.dir)
                self.assertEqual((code, err), (0, b""))
                rows = list(csv.DictReader(io.StringIO(out.decode())))
                self.assertEqual([int(row["code"]) for row in rows], [code for code, _, _ in expected])
                for row in rows:
                    self.assertEqual(float(row["distance"]), result["distance"])
                    self.assertEqual(float(row["divergence_bits"]), result["divergence_bits"])
                code, out, err = run(["--compare", "a", "b"], self.dir)
                self.assertEqual((code, err), (0, b""))
                self.assertIn(b"Distance:            %.6f" % result["distance"], out)
                self.assertIn(b"Divergence:          %.6f bits of A from B" % result["divergence_bits"], out)

    def test_blocks_show_where_the_files_differ(self):
        rng = numpy.random.default_rng(7)
        a = rng.integers(0, 256, 5 * 4096 + 100, dtype=numpy.uint8).tobytes()
        changed = a[:2 * 4096] + b"text " * 819 + a[2 * 4096 + 4095:] + b"more at the end" * 400
        code, out, err = run(["--compare", "--blocks=4K", self.write("a", a), self.write("b", changed)], self.dir)
        self.assertEqual((code, err), (0, b""))
        rows = list(csv.reader(io.StringIO(out.decode())))
        self.assertEqual(rows[0], ["offset", "length_a", "length_b", "distance"])
        self.assertEqual(len(rows) - 1, -(-len(changed) // 4096))
        for offset, length_a, length_b, got in rows[1:]:
            block_a = a[int(offset):int(offset) + 4096]
            block_b = changed[int(offset):int(offset) + 4096]
            self.assertEqual((int(length_a), int(length_b)), (len(block_a), len(block_b)))
            if block_a and block_b:
                self.assertAlmostEqual(float(got), distance(block_a, block_b), places=13)
                self.assertEqual(float(got) > 0, block_a != block_b, offset)
            else:
                self.assertEqual(got, "")
        result = self.json_of(a, changed, "--blocks=4K", "--offset", "4000", "--length", "9000")
        self.assertEqual([(r["offset"], r["length_a"], r["length_b"]) for r in result],
                         [(4000, 4096, 4096), (8096, 4096, 4096), (12192, 808, 808)])
        self.assertAlmostEqual(result[1]["distance"], distance(a[8096:12192], changed[8096:12192]), places=13)

    def test_refusals(self):
        self.write("a", b"a")
        self.write("b", b"b")
        for arguments, problem in ((["a"], b"--compare takes two files, A and B"),
                                   (["a", "b", "a"], b"--compare takes two files, A and B"),
                                   (["--pairs", "a", "b"], b"--compare and --pairs do not go together"),
                                   (["--total", "a", "b"], b"--compare and --total do not go together"),
                                   (["--blocks", "--edges", "a", "b"], b"--compare and --edges do not go together")):
            with self.subTest(arguments=arguments):
                code, out, err = run(["--compare"] + arguments, self.dir)
                self.assertEqual((code, out), (1, b""))
                self.assertIn(problem, err)
        code, out, err = run(["--compare", "--blocks", "-", "b"], self.dir, stdin=b"a")
        self.assertEqual((code, out), (2, b""))
        self.assertIn(b"reads its inputs at their offsets", err)
        code, out, err = run(["--compare", "a", "missing"], self.dir)
        self.assertEqual((code, out), (2, b""))
        self.assertIn(b"missing: no such file", err)


if __name__ == "__main__":
    unittest.main()
