#!/usr/bin/env python3
"""The built program's analysis against figures computed here from their
definitions: the min-entropy estimates of --stats and --blocks, the kind
of each block and file, and the edges of --blocks --edges; and the same
blocks, edges and kinds on one core, on all of them and from a pipe.

The program is TALLOX_BINARY, behind TALLOX_LAUNCHER when that is set."""

import csv
import gzip
import io
import json
import lzma
import math
import os
import random
import subprocess
import sys
import unittest
import xml.dom.minidom

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "support"))
from scratch_case import ScratchCase  # noqa: E402

TALLOX = os.environ.get("TALLOX_BINARY", "tallox")
LAUNCHER = os.environ.get("TALLOX_LAUNCHER", "").split()
Z = 2.5758293035489008
KIB = 1024


def run(arguments, cwd, stdin=None, launcher=()):
    done = subprocess.run(list(launcher) + LAUNCHER + [TALLOX] + arguments, cwd=cwd, input=stdin,
                          capture_output=True, timeout=600)
    assert done.returncode == 0, (arguments, done.stderr)
    return done.stdout.decode()


def rows_of(output):
    return list(csv.DictReader(io.StringIO(output)))


# The figures from their definitions.

def entropy(data):
    counts = [0] * 256
    for byte in data:
        counts[byte] += 1
    return -sum(n / len(data) * math.log2(n / len(data)) for n in counts if n)


def most_common_value(most, total):
    p = most / total
    return -math.log2(min(1.0, p + Z * math.sqrt(p * (1 - p) / (total - 1))))


def bits_of(data):
    return [byte >> shift & 1 for byte in data for shift in range(7, -1, -1)]


def bit_most_common(data):
    bits = bits_of(data)
    return most_common_value(max(sum(bits), len(bits) - sum(bits)), len(bits))


def bit_markov(*sequences):
    """Over the bits of each sequence, transitions within each alone."""
    bits = [bit for data in sequences for bit in bits_of(data)]
    n = len(bits)
    c = {(a, b): 0 for a in (0, 1) for b in (0, 1)}
    for data in sequences:
        own = bits_of(data)
        for a, b in zip(own, own[1:]):
            c[a, b] += 1
    c0, c1 = c[0, 0] + c[0, 1], c[1, 0] + c[1, 1]
    p00 = c[0, 0] / c0 if c0 else 0.0
    p10 = c[1, 0] / c1 if c1 else 0.0
    p01 = 1 - p00 if c0 else 0.0
    p11 = 1 - p10 if c1 else 0.0
    p1 = sum(bits) / n
    p0 = (n - sum(bits)) / n

    def minus_log(p):
        return -math.log2(p) if p > 0 else math.inf

    l0, l1, l00, l01, l10, l11 = map(minus_log, (p0, p1, p00, p01, p10, p11))
    paths = [l0 + 127 * l00, l0 + 64 * l01 + 63 * l10, l0 + l01 + 126 * l11,
             l1 + l10 + 126 * l00, l1 + 64 * l10 + 63 * l01, l1 + 127 * l11]
    return min(min(paths) / 128, 1.0)


def edges_of(data, block, high, low):
    """(offset, edge) with hysteresis, each block's entropy against HIGH and LOW."""
    edges, last = [], None
    for offset in range(0, len(data), block):
        h = entropy(data[offset:offset + block])
        if h >= high and last != "rising":
            last = "rising"
            edges.append((offset, last))
        elif h <= low and last != "falling":
            last = "falling"
            edges.append((offset, last))
    return edges


def default_thresholds(block):
    high = 8 * (1 - 23 / block) - 0.4
    return high, high - 0.56


# Inputs.

def random_bytes(size, seed):
    return random.Random(seed).randbytes(size)


def prose(size, seed):
    words = ("the of and to in is was that for it with as his on be at by had not are but from or have an they "
             "which one you were her all she there would their we him been has when who will more no if out so "
             "said what up its about into than them can only other new some could time these two may then do "
             "first any my now such like our over man me even most made after also did many before must through "
             "years where much your way well down should because each just those people how too little state "
             "good very make world still own see men work long get here between both life being under never day "
             "same another know while last might us great old year off come since against go came right used "
             "take three").split()
    generator = random.Random(seed)
    text = []
    length = 0
    while length < size:
        sentence = " ".join(generator.choice(words) for _ in range(generator.randrange(5, 20)))
        line = sentence.capitalize() + ".\n"
        text.append(line)
        length += len(line)
    return "".join(text).encode()[:size]


def gzip_stream(size):
    """A gzip -9 stream of prose and numbers, cut to `size` bytes."""
    generator = random.Random(9)
    source = b"".join(prose(64 * KIB, seed) + b"%d\n" % generator.getrandbits(64) for seed in range(60))
    compressed = gzip.compress(source, compresslevel=9, mtime=0)
    assert len(compressed) >= size, len(compressed)
    return compressed[:size]


def xz_stream(size):
    compressed = lzma.compress(prose(size * 4, 11) + random_bytes(size, 12))
    assert len(compressed) >= size
    return compressed[:size]


def mostly_a(size, seed):
    generator = random.Random(seed)
    return bytes(65 if generator.random() < 0.95 else generator.randrange(256) for _ in range(size))


def seven_bits(size, seed):
    """Random bytes under 128, and one above: no text, and entropy near 7 bits."""
    generator = random.Random(seed)
    return bytes(generator.randrange(0, 128) for _ in range(size)) + b"\xff"


def markov_bits(size, seed):
    """Biased bits that depend on the bit before them: a 1 after a 0 one time in five, after a 1 three in five."""
    generator = random.Random(seed)
    out, bit = bytearray(), 0
    for _ in range(size):
        byte = 0
        for _ in range(8):
            bit = 1 if generator.random() < (0.6 if bit else 0.2) else 0
            byte = byte << 1 | bit
        out.append(byte)
    return bytes(out)


class Analysis(ScratchCase):
    def stats(self, name):
        return json.loads(run(["--stats", "--json", name], self.dir))

    def blocks(self, arguments):
        return rows_of(run(["--blocks=" + arguments[0]] + arguments[1:], self.dir))

    def test_the_most_common_byte_gives_the_published_figure(self):
        generator = random.Random(1)
        content = bytearray(b"\0" * 800_234 + bytes(generator.randrange(1, 256) for _ in range(199_766)))
        generator.shuffle(content)
        name = self.write("mcv", bytes(content))
        self.assertEqual(self.stats(name)["min_entropy"], 0.31965065183818203)
        row = rows_of(run(["--stats", "--csv", name], self.dir))[0]
        self.assertEqual(row["min_entropy"], "0.31965065183818203")

    def test_bit_estimates_are_their_definitions_on_biased_bits(self):
        content = markov_bits(100_003, 5)
        name = self.write("bits", content)
        figures = self.stats(name)
        self.assertAlmostEqual(figures["min_entropy_bits"], bit_most_common(content), delta=1e-14)
        self.assertAlmostEqual(figures["min_entropy_markov"], bit_markov(content), delta=1e-14)
        self.assertAlmostEqual(figures["min_entropy"], most_common_value(max(content.count(v) for v in range(256)),
                                                                         len(content)), delta=1e-14)
        self.assertLess(figures["min_entropy_markov"], 0.6)  # the dependence shows: an MCV alone says more
        # Each block's own, the last one shorter.
        for row in self.blocks(["4K", name]):
            offset, length = int(row["offset"]), int(row["length"])
            block = content[offset:offset + length]
            with self.subTest(offset=offset):
                self.assertAlmostEqual(float(row["min_entropy_bits"]), bit_most_common(block), delta=1e-14)
                self.assertAlmostEqual(float(row["min_entropy_markov"]), bit_markov(block), delta=1e-14)

    def test_a_total_takes_each_files_transitions_alone(self):
        first, second = markov_bits(5001, 21), bytes([0x01]) + markov_bits(3000, 22)
        lines = run(["--json", "--total", self.write("a", first), self.write("b", second)], self.dir).splitlines()
        total = json.loads(lines[-1])
        self.assertIsNone(total["file"])
        self.assertAlmostEqual(total["min_entropy_markov"], bit_markov(first, second), delta=1e-14)
        self.assertNotAlmostEqual(total["min_entropy_markov"], bit_markov(first + second), delta=1e-9)

    def test_estimates_of_one_value_and_of_one_byte(self):
        self.assertEqual(self.stats(self.write("zeros", bytes(1000)))["min_entropy_markov"], 0)
        one = self.stats(self.write("one", b"\x5a"))
        self.assertIsNone(one["min_entropy"])  # the most common value needs two bytes
        self.assertAlmostEqual(one["min_entropy_markov"], bit_markov(b"\x5a"), delta=1e-15)
        empty = self.stats(self.write("empty", b""))
        self.assertEqual([empty[k] for k in ("min_entropy", "min_entropy_bits", "min_entropy_markov", "kind")],
                         [None, None, None, "empty"])

    def test_each_kind_from_its_own_kind_of_input(self):
        gzipped = gzip_stream(256 * KIB)
        cases = [
            ("gzip", gzipped, "compressed"),
            ("random", random_bytes(256 * KIB, 2), "random-like"),
            ("xz", xz_stream(256 * KIB), "random-like"),
            ("prose", prose(100 * KIB, 3), "text"),
            ("mostly A", mostly_a(100 * KIB, 4), "sparse"),
            ("zeros", bytes(100 * KIB), "constant"),
            ("small random", random_bytes(1000, 5), "high-entropy"),
            ("seven bits", seven_bits(64 * KIB, 6), "binary"),
        ]
        for name, content, kind in cases:
            with self.subTest(name=name):
                self.assertEqual(self.stats(self.write(name, content))["kind"], kind)
        # Deflate blocks of 64 KiB fail the chi-square test; blocks of
        # random bytes pass it; under 1,280 bytes neither is told apart.
        self.assertEqual({row["kind"] for row in self.blocks(["64K", "gzip"])}, {"compressed"})
        self.assertEqual({row["kind"] for row in self.blocks(["1K", "gzip"])}, {"high-entropy"})
        self.assertEqual({row["kind"] for row in self.blocks(["1K", "random"])}, {"high-entropy"})

    def test_edges_at_the_joins_of_zeros_and_random_bytes(self):
        content = bytes(100_000) + random_bytes(300_000, 7) + bytes(100_000)
        name = self.write("zrz", content)
        for block in (1024, 4096):
            with self.subTest(block=block):
                rows = rows_of(run(["--blocks=%d" % block, "--edges", name], self.dir))
                found = [(int(r["offset"]), r["edge"]) for r in rows]
                self.assertEqual(found, edges_of(content, block, *default_thresholds(block)))
                self.assertEqual([e for _, e in found], ["falling", "rising", "falling"])
                # At the block of the join, or the next: a block of both may be neither high nor low.
                self.assertIn(found[1][0] // block, (100_000 // block, 100_000 // block + 1))
                self.assertIn(found[2][0] // block, (400_000 // block, 400_000 // block + 1))
                for r in rows:
                    start = int(r["offset"])
                    self.assertAlmostEqual(float(r["entropy"]), entropy(content[start:start + block]), delta=1e-12)

    def test_random_blocks_alone_rise_once(self):
        content = random_bytes(2 << 20, 8)
        name = self.write("random", content)
        for block in ("256", "1K", "4K"):
            with self.subTest(block=block):
                rows = rows_of(run(["--blocks=" + block, "--edges", name], self.dir))
                self.assertEqual([(r["offset"], r["edge"], r["kind"] != "") for r in rows], [("0", "rising", True)])
        # A threshold that ignores the block size reads small random blocks as falling.
        fixed = rows_of(run(["--blocks=256", "--edges=7.6,7.6", name], self.dir))
        self.assertEqual([(r["offset"], r["edge"]) for r in fixed], [("0", "falling")])
        edges = json.loads(run(["--blocks=4K", "--edges", "--json", name], self.dir))
        self.assertEqual([(e["offset"], e["edge"]) for e in edges], [(0, "rising")])

    def test_the_encrypted_part_of_a_firmware_image(self):
        parts = [("text", prose(128 * KIB, 13)), ("constant", bytes(192 * KIB)),
                 ("random-like", random_bytes(256 * KIB, 14)), ("compressed", gzip_stream(256 * KIB))]
        content = b"".join(p for _, p in parts)
        name = self.write("firmware.bin", content)
        edges = rows_of(run(["--blocks=64K", "--edges", name], self.dir))
        self.assertEqual([(int(r["offset"]), r["edge"], r["kind"]) for r in edges],
                         [(0, "falling", "text"), (320 * KIB, "rising", "random-like")])
        kinds = [r["kind"] for r in self.blocks(["64K", name])]
        self.assertEqual(kinds, [kind for kind, part in parts for _ in range(len(part) // (64 * KIB))])
        # The picture marks both edges with their offsets and shades the kinds it has.
        run(["--plot", "firmware.svg", "--blocks=64K", name], self.dir)
        with open(os.path.join(self.dir, "firmware.svg"), encoding="utf-8") as f:
            picture = xml.dom.minidom.parse(f)
        texts = [t.firstChild.data for t in picture.getElementsByTagName("text") if t.firstChild]
        self.assertIn("\u2193 0", texts)
        self.assertIn("\u2191 %s" % format(320 * KIB, ","), texts)
        for kind, _ in parts:
            self.assertIn(kind, texts)

    def test_the_same_on_one_core_on_all_and_from_a_pipe(self):
        content = random_bytes(3 << 20, 15) + prose(1 << 20, 16) + bytes(1 << 20) + gzip_stream(1 << 20)
        name = self.write("mixed", content)
        with open(os.path.join(self.dir, name), "rb") as f:
            piped = f.read()
        for arguments in (["--blocks=4K"], ["--blocks=64K", "--edges"], ["--blocks=1K", "--edges", "--json"],
                          ["--stats", "--json"]):
            with self.subTest(arguments=arguments):
                everywhere = run(arguments + [name], self.dir)
                self.assertEqual(run(arguments + [name], self.dir, launcher=["taskset", "-c", "0"]), everywhere)
                from_pipe = run(arguments + ["-"], self.dir, stdin=piped)
                if arguments[0] == "--stats":
                    from_pipe = from_pipe.replace('"file":"-"', '"file":"mixed"').replace(
                        '"size":null', '"size":%d' % len(content))
                self.assertEqual(from_pipe, everywhere)


if __name__ == "__main__":
    unittest.main()
