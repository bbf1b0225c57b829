#!/usr/bin/python3
"""The built program's --blocks rows against numpy and scipy: each block's
offset, length, entropy, chi-square probability and min-entropy estimates
against their definitions, for blocks of 256 bytes, of 4 KiB and of a size
that does not divide the input; and the same rows to the byte on one core,
on all of them and from a pipe, over an input of many runs.

Usage: blocks_program_test.py; the program is TALLOX_BINARY."""

import csv
import io
import os
import random
import subprocess
import tempfile
import unittest

import numpy
import scipy.special

TALLOX = os.environ.get("TALLOX_BINARY", "tallox")
Z = 2.5758293035489008
COLUMNS = ["offset", "length", "entropy", "chi_square_probability_percent", "min_entropy", "min_entropy_bits",
           "min_entropy_markov", "kind"]


def run(arguments, cwd, stdin=b"", launcher=()):
    done = subprocess.run(list(launcher) + [TALLOX] + arguments, cwd=cwd, input=stdin, capture_output=True,
                          timeout=600)
    assert done.returncode == 0, (arguments, done.stderr)
    return done.stdout


def rows_of(output):
    reader = csv.reader(io.StringIO(output.decode()))
    assert next(reader) == COLUMNS
    return list(reader)


def minus_log_bound(most, total):
    p = most / total
    return -numpy.log2(numpy.minimum(1.0, p + Z * numpy.sqrt(p * (1 - p) / (total - 1))))


def expected_rows(data, size):
    """Each block's figures from its definitions: the blocks of `size`
    bytes, the last one shorter."""
    blocks = []
    for start in range(0, len(data), size):
        block = numpy.frombuffer(data[start:start + size], dtype=numpy.uint8)
        n = len(block)
        counts = numpy.bincount(block, minlength=256)
        p = counts[counts > 0] / n
        expected = n / 256
        chi = ((counts - expected) ** 2 / expected).sum()
        bits = numpy.unpackbits(block)  # most significant bit first
        ones = int(bits.sum())
        first, second = bits[:-1], bits[1:]
        c = {(a, b): int(((first == a) & (second == b)).sum()) for a in (0, 1) for b in (0, 1)}
        c0, c1 = c[0, 0] + c[0, 1], c[1, 0] + c[1, 1]
        p00 = c[0, 0] / c0 if c0 else 0.0
        p10 = c[1, 0] / c1 if c1 else 0.0
        probabilities = ((len(bits) - ones) / len(bits), ones / len(bits), p00, 1 - p00 if c0 else 0.0, p10,
                         1 - p10 if c1 else 0.0)
        with numpy.errstate(divide="ignore"):
            l0, l1, l00, l01, l10, l11 = (-numpy.log2(q) if q > 0 else numpy.inf for q in probabilities)
        paths = [l0 + 127 * l00, l0 + 64 * l01 + 63 * l10, l0 + l01 + 126 * l11, l1 + l10 + 126 * l00,
                 l1 + 64 * l10 + 63 * l01, l1 + 127 * l11]
        blocks.append((start, n, -(p * numpy.log2(p)).sum(), 100 * scipy.special.gammaincc(255 / 2, chi / 2),
                       minus_log_bound(int(counts.max()), n) if n > 1 else None,
                       minus_log_bound(max(ones, len(bits) - ones), len(bits)), min(min(paths) / 128, 1.0)))
    return blocks


def mixed_input(seed):
    """Random bytes, English-like text, zeros and bytes where one value
    dominates, none a whole number of blocks long."""
    generator = random.Random(seed)
    words = b"the of and to in is was that for it with as his on be at by had not are but".split()
    text = b" ".join(generator.choice(words) for _ in range(40_000))[:150_001]
    skewed = bytes(0x41 if generator.random() < 0.9 else generator.randrange(256) for _ in range(60_007))
    return generator.randbytes(200_003) + text + bytes(70_001) + skewed + generator.randbytes(3_333)


class Blocks(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.TemporaryDirectory()
        self.dir = self.scratch.name

    def tearDown(self):
        self.scratch.cleanup()

    def write(self, name, data):
        with open(os.path.join(self.dir, name), "wb") as f:
            f.write(data)
        return name

    def test_rows_are_their_definitions(self):
        data = mixed_input(1)
        name = self.write("mixed", data)
        for size in (256, 4096, 1000):
            rows = rows_of(run(["--blocks=%d" % size, name], self.dir))
            expected = expected_rows(data, size)
            self.assertEqual(len(rows), len(expected))
            self.assertEqual(int(rows[-1][1]), len(data) % size)  # the last block is shorter
            for row, (offset, length, entropy, probability, byte, bit, markov) in zip(rows, expected):
                with self.subTest(size=size, offset=offset):
                    self.assertEqual((int(row[0]), int(row[1])), (offset, length))
                    self.assertAlmostEqual(float(row[2]), entropy, delta=1e-12)
                    self.assertAlmostEqual(float(row[3]), probability, delta=1e-9 * max(probability, 1e-3))
                    self.assertAlmostEqual(float(row[4]), byte, delta=1e-12)
                    self.assertAlmostEqual(float(row[5]), bit, delta=1e-12)
                    self.assertAlmostEqual(float(row[6]), markov, delta=1e-12)

    def test_the_same_rows_on_one_core_on_all_and_from_a_pipe(self):
        # Many runs of the engine's 512 KiB, so that several threads count
        # them at once and their rows wait for their turn.
        data = b"".join(mixed_input(seed) for seed in range(2, 14))
        name = self.write("long", data)
        for size, written in ((256, "256"), (4096, "4K"), (1000, "1000")):
            with self.subTest(size=size):
                everywhere = run(["--blocks=" + written, name], self.dir)
                self.assertEqual([int(row[0]) for row in rows_of(everywhere)], list(range(0, len(data), size)))
                self.assertEqual(run(["--blocks=" + written, name], self.dir, launcher=["taskset", "-c", "0"]),
                                 everywhere)
                self.assertEqual(run(["--blocks=" + written, "-"], self.dir, stdin=data), everywhere)


if __name__ == "__main__":
    unittest.main()
