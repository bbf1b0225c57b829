#!/usr/bin/python3
"""The built program's --pairs against numpy and scipy: every pair count
against a bincount of a[i] * 256 + a[i + 1] on one thread, on eight and
from a pipe; the conditional entropy and the serial test against their
definitions, near their degrees of freedom on random bytes and far from
them on text; a range, several files and their total; the refusals.

Usage: pairs_program_test.py; the program is TALLOX_BINARY."""

import csv
import io
import json
import os
import subprocess
import tempfile
import unittest

import numpy
import scipy.stats

TALLOX = os.environ.get("TALLOX_BINARY", "tallox")
FREEDOM = 65280


def run(arguments, cwd, stdin=b"", launcher=()):
    done = subprocess.run(list(launcher) + [TALLOX] + arguments, cwd=cwd, input=stdin, capture_output=True,
                          timeout=300)
    return done.returncode, done.stdout, done.stderr


def pairs_of(data):
    a = numpy.frombuffer(data, dtype=numpy.uint8).astype(numpy.int64)
    return numpy.bincount(a[:-1] * 256 + a[1:], minlength=65536) if len(a) > 1 else numpy.zeros(65536, numpy.int64)


def table_of(rows):
    """The pairs of CSV rows "first,second,count", checked to be in code
    order, each pair once, none with a count of 0."""
    table = numpy.zeros(65536, numpy.int64)
    last = -1
    for first, second, count in rows:
        pair = int(first) * 256 + int(second)
        assert pair > last and int(count) > 0, (first, second, count)
        table[pair] = int(count)
        last = pair
    return table


def csv_pairs(output):
    rows = list(csv.reader(io.StringIO(output.decode())))
    assert rows[0] == ["first", "second", "count"], rows[:1]
    return table_of(rows[1:])


def figures_of(pairs):
    """Conditional entropy, serial test and its probability in percent,
    from their definitions."""
    m = pairs.sum()
    firsts = pairs.reshape(256, 256).sum(axis=1)
    entropy = scipy.stats.entropy(pairs, base=2) - scipy.stats.entropy(firsts, base=2)
    statistic = 65536 / m * (pairs.astype(float) ** 2).sum() - 256 / m * (firsts.astype(float) ** 2).sum()
    return entropy, statistic, 100 * scipy.stats.chi2.sf(statistic, FREEDOM)


def random_bytes(size, seed):
    return numpy.random.default_rng(seed).integers(0, 256, size, dtype=numpy.uint8).tobytes()


def text_bytes(size):
    words = b"the quick brown fox jumps over a lazy dog while it was the best of times\n".split(b" ")
    rng = numpy.random.default_rng(3)
    out = b" ".join(words[i] for i in rng.integers(0, len(words), size // 2))
    return out[:size]


class Pairs(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        cls.dir = cls.folder.name
        # Large enough for eight threads (one per 4 MiB) and runs that end
        # at odd places within the pairs.
        cls.inputs = {"random": random_bytes(40 * 2**20 + 12345, 1), "text": text_bytes(40 * 2**20 + 777)}
        for name, data in cls.inputs.items():
            with open(os.path.join(cls.dir, name), "wb") as f:
                f.write(data)

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def test_counts_equal_a_bincount_on_one_thread_on_eight_and_from_a_pipe(self):
        processors = sorted(os.sched_getaffinity(0))
        ways = {"one thread": ["taskset", "-c", str(processors[0])],
                "eight threads": ["taskset", "-c", ",".join(map(str, processors[:8]))],
                "a pipe": ["sh", "-c", 'cat "$0" | "$@"']}
        for name, data in self.inputs.items():
            expected = pairs_of(data)
            for way, launcher in ways.items():
                with self.subTest(input=name, way=way):
                    piped = way == "a pipe"
                    launcher = launcher[:3] + [name] if piped else launcher
                    code, out, err = run(["--pairs", "--csv", "-" if piped else name], self.dir, launcher=launcher)
                    self.assertEqual((code, err), (0, b""))
                    self.assertTrue(numpy.array_equal(csv_pairs(out), expected))

    def test_figures_equal_their_definitions_near_the_freedom_on_random_bytes_far_on_text(self):
        for name, data in self.inputs.items():
            with self.subTest(input=name):
                code, out, err = run(["--pairs", "--json", name], self.dir)
                self.assertEqual((code, err), (0, b""))
                result = json.loads(out)
                pairs = table_of(result["counts"])
                self.assertTrue(numpy.array_equal(pairs, pairs_of(data)))
                entropy, statistic, probability = figures_of(pairs)
                self.assertEqual(result["pairs"], len(data) - 1)
                self.assertAlmostEqual(result["conditional_entropy"], entropy, delta=1e-9)
                self.assertAlmostEqual(result["serial_test"], statistic, delta=1e-6 * statistic)
                self.assertAlmostEqual(result["serial_test_probability_percent"], probability, delta=1e-6)
                self.assertEqual(result["serial_test_degrees_of_freedom"], FREEDOM)
                # Five standard deviations of a chi-square of 65280.
                spread = 5 * (2 * FREEDOM) ** 0.5
                if name == "random":
                    self.assertLess(abs(statistic - FREEDOM), spread)
                    self.assertGreater(entropy, 7.99)
                else:
                    self.assertGreater(statistic, 100 * FREEDOM)
                    self.assertLess(entropy, 3)

    def test_text_names_the_same_figures(self):
        code, out, err = run(["--pairs", "text"], self.dir)
        self.assertEqual((code, err), (0, b""))
        entropy, statistic, _ = figures_of(pairs_of(self.inputs["text"]))
        self.assertIn(b"Conditional entropy: %.6f bits" % entropy, out)
        self.assertIn(b"Serial test:         %.2f, 65280 degrees of freedom" % statistic, out)

    def test_a_range_several_files_and_their_total(self):
        data = self.inputs["text"]
        code, out, err = run(["--pairs", "--csv", "--offset", "1001", "--length", "70000", "text"], self.dir)
        self.assertEqual((code, err), (0, b""))
        self.assertTrue(numpy.array_equal(csv_pairs(out), pairs_of(data[1001:71001])))
        code, out, err = run(["--pairs", "--csv", "--total", "--length", "5000", "random", "text"], self.dir)
        self.assertEqual((code, err), (0, b""))
        rows = list(csv.reader(io.StringIO(out.decode())))
        self.assertEqual(rows[0], ["file", "first", "second", "count"])
        by_file = {}
        for row in rows[1:]:
            by_file.setdefault(row[0], []).append(row[1:])
        each = {name: pairs_of(self.inputs[name][:5000]) for name in ("random", "text")}
        self.assertEqual(list(by_file), ["random", "text", ""])
        for name, expected in each.items():
            self.assertTrue(numpy.array_equal(table_of(by_file[name]), expected), name)
        # No pair across the two files.
        self.assertTrue(numpy.array_equal(table_of(by_file[""]), each["random"] + each["text"]))

    def test_no_pairs(self):
        for data in (b"", b"x"):
            with self.subTest(data=data):
                code, out, err = run(["--pairs", "--json", "-"], self.dir, stdin=data)
                self.assertEqual((code, err), (0, b""))
                result = json.loads(out)
                self.assertEqual((result["pairs"], result["counts"]), (0, []))
                self.assertIsNone(result["serial_test"])
                code, out, err = run(["--pairs", "--csv", "-"], self.dir, stdin=data)
                self.assertEqual((code, out, err), (0, b"first,second,count\n", b""))

    def test_refusals(self):
        for arguments, problem in (
                (["--pairs", "--stats", "text"], b"--pairs and --stats are two outputs: choose one"),
                (["--pairs", "--blocks", "text"], b"--pairs and --blocks are two outputs: choose one"),
                (["--pairs", "--csv", "--fraction", "text"], b"--fraction is a column of the --csv counts table"),
                (["--pairs", "--csv", "--json", "text"], b"--csv and --json are two formats: choose one")):
            with self.subTest(arguments=arguments):
                code, out, err = run(arguments, self.dir)
                self.assertEqual((code, out), (1, b""))
                self.assertIn(problem, err)


if __name__ == "__main__":
    unittest.main()
