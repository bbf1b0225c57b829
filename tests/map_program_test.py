#!/usr/bin/python3
"""The built program's --map: the embedded PNG read back here (its
chunks' CRCs, its zlib stream, its palette), every cell's colour against
the class most of its bytes are of or its entropy, computed here with a
Hilbert curve of our own (the transposed one of Hilbert's construction);
the offsets labelled; the picture rendered by rsvg-convert; and the care
the file is written with.

Usage: map_program_test.py; the program is TALLOX_BINARY."""

import base64
import os
import re
import struct
import subprocess
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree
import zlib

import numpy

TALLOX = os.environ.get("TALLOX_BINARY", "tallox")
SIDE = 256
SCALE = 2
# The documented colours of the classes: 0x00, 0xFF, printable ASCII,
# other control codes, 0x80-0xFE; and a cell past the end.
CLASS_COLOURS = [(0, 0, 0), (255, 255, 255), (0x00, 0x72, 0xB2), (0xD5, 0x5E, 0x00), (0x00, 0x9E, 0x73)]
EMPTY = (0xE8, 0xE8, 0xE8)


def run(arguments, cwd, stdin=b""):
    done = subprocess.run([TALLOX] + arguments, cwd=cwd, input=stdin, capture_output=True, timeout=300)
    return done.returncode, done.stdout, done.stderr


def hilbert(step, side):
    """(column, row) of a step: the curve from (0, 0) down to (0, 1)."""
    x = y = 0
    size = 1
    while size < side:
        rx = 1 & (step // 2)
        ry = 1 & (step ^ rx)
        if ry == 0:
            if rx == 1:
                x, y = size - 1 - x, size - 1 - y
            x, y = y, x
        x += size * rx
        y += size * ry
        step //= 4
        size *= 2
    return y, x


def class_of(value):
    if value == 0:
        return 0
    if value == 0xFF:
        return 1
    if value >= 0x80:
        return 4
    return 2 if 0x20 <= value < 0x7F else 3


def read_png(data):
    """(width, height, palette, pixels as rows of palette indices)."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    at = 8
    chunks = {}
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        (crc,) = struct.unpack(">I", data[at + 8 + length:at + 12 + length])
        assert zlib.crc32(kind + body) == crc, kind
        chunks[kind] = body
        at += 12 + length
    width, height, depth, colour_type = struct.unpack(">IIBB", chunks[b"IHDR"][:10])
    assert (depth, colour_type) == (8, 3)
    palette = [tuple(chunks[b"PLTE"][i:i + 3]) for i in range(0, len(chunks[b"PLTE"]), 3)]
    raw = zlib.decompress(chunks[b"IDAT"])
    rows = []
    for y in range(height):
        row = raw[y * (width + 1):(y + 1) * (width + 1)]
        assert row[0] == 0
        rows.append(row[1:])
    return width, height, palette, rows


class Map(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.dir = self.folder.name

    def tearDown(self):
        self.folder.cleanup()

    def write(self, name, data):
        with open(os.path.join(self.dir, name), "wb") as f:
            f.write(data)
        return name

    def map_of(self, arguments):
        code, out, err = run(["--map", "out.svg"] + arguments, self.dir)
        self.assertEqual((code, out, err), (0, b"", b""))
        path = os.path.join(self.dir, "out.svg")
        self.assertLess(os.path.getsize(path), 2 * 2**20)
        with open(path, "rb") as f:
            svg = f.read()
        root = ElementTree.fromstring(svg)
        image = root.find("{http://www.w3.org/2000/svg}image")
        uri = image.get("href")
        self.assertTrue(uri.startswith("data:image/png;base64,"))
        width, height, palette, rows = read_png(base64.b64decode(uri.split(",", 1)[1]))
        self.assertEqual((width, height), (SIDE * SCALE, SIDE * SCALE))
        return svg, palette, rows

    def cell_colours(self, palette, rows):
        """Each step's colour, its cell's pixels all checked to be one."""
        colours = []
        for step in range(SIDE * SIDE):
            column, row = hilbert(step, SIDE)
            block = {rows[row * SCALE + dy][column * SCALE + dx] for dy in range(SCALE) for dx in range(SCALE)}
            self.assertEqual(len(block), 1, step)
            colours.append(palette[block.pop()])
        return colours

    def fixture(self):
        """Regions of each class, led by a cell of 5 bytes where two classes
        tie (the first in order wins), and a last cell short of the others."""
        rng = numpy.random.default_rng(11)
        parts = [b"\0" * 40000, b"\xff" * 40000, b"plain text, as people write it\n" * 2000,
                 bytes(rng.integers(1, 32, 30000, dtype=numpy.uint8)), bytes(rng.integers(0x80, 0xFF, 40000, dtype=numpy.uint8)),
                 rng.integers(0, 256, 60000, dtype=numpy.uint8).tobytes()]
        data = b"\xff\xff\0\0A" + b"".join(parts) + b"x" * 3
        assert -(-len(data) // (SIDE * SIDE)) == 5 and len(data) % 5 != 0
        return data

    def test_each_cell_is_coloured_by_the_class_most_of_its_bytes_are_of(self):
        data = self.fixture()
        cell_bytes = -(-len(data) // (SIDE * SIDE))
        svg, palette, rows = self.map_of([self.write("input", data)])
        for step, colour in enumerate(self.cell_colours(palette, rows)):
            cell = data[step * cell_bytes:(step + 1) * cell_bytes]
            if not cell:
                self.assertEqual(colour, EMPTY, step)
                continue
            counts = [0] * 5
            for value in cell:
                counts[class_of(value)] += 1
            self.assertEqual(colour, CLASS_COLOURS[counts.index(max(counts))], step)
        text = svg.decode()
        self.assertIn("start: offset 0<", text)
        self.assertIn("end: offset {:,}<".format(len(data)), text)
        self.assertIn("top right from offset {:,}<".format(16384 * cell_bytes), text)
        self.assertIn("{:,} bytes a cell".format(cell_bytes), text)

    def test_by_entropy_each_cell_is_as_bright_as_its_entropy(self):
        data = self.fixture()
        cell_bytes = -(-len(data) // (SIDE * SIDE))
        _, palette, rows = self.map_of(["--map-by", "entropy", "--offset", "7", self.write("input", data)])
        data = data[7:]
        brightness = {colour: index for index, colour in enumerate(palette)}
        for step, colour in enumerate(self.cell_colours(palette, rows)):
            cell = numpy.frombuffer(data[step * cell_bytes:(step + 1) * cell_bytes], dtype=numpy.uint8)
            if len(cell) == 0:
                self.assertEqual(colour, EMPTY, step)
                continue
            shares = numpy.bincount(cell, minlength=256) / len(cell)
            entropy = -sum(p * numpy.log2(p) for p in shares if p > 0)
            self.assertEqual(brightness[colour], 1 + round(entropy / 8 * 254), step)

    def test_rsvg_convert_renders_it(self):
        self.map_of([self.write("input", self.fixture())])
        done = subprocess.run(["rsvg-convert", "out.svg", "-o", "out.png"], cwd=self.dir, capture_output=True,
                              timeout=120)
        self.assertEqual((done.returncode, done.stderr), (0, b""))
        with open(os.path.join(self.dir, "out.png"), "rb") as f:
            width, height = struct.unpack(">II", f.read(24)[16:24])
        self.assertGreater(width, SIDE * SCALE)
        self.assertGreater(height, SIDE * SCALE)

    def test_a_stream_is_laid_on_the_cells_too(self):
        data = self.fixture()
        code, out, err = run(["--map", "out.svg", "-"], self.dir, stdin=data)
        self.assertEqual((code, out, err), (0, b"", b""))
        with open(os.path.join(self.dir, "out.svg"), "rb") as f:
            self.assertIn("end: offset {:,}<".format(len(data)).encode(), f.read())

    def test_written_with_care(self):
        input_name = self.write("input", b"keep me")
        for arguments, code, problem in (
                (["--map", "input", "input"], 160, b"input: cannot write: it is the file being counted"),
                (["--map", "out.svg", "missing"], 2, b"missing: no such file"),
                (["--map", "out.svg", "input", "input"], 1, b"--map takes one FILE"),
                (["--map", "out.svg", "--plot", "p.svg", "input"], 1, b"--map and --plot do not go together"),
                (["--map-by", "entropy", "--csv", "input"], 1, b"--map-by is how --map colours its cells"),
                (["--map", "out.svg", "--map-by", "kind", "input"], 1, b"--map-by takes class or entropy")):
            with self.subTest(arguments=arguments):
                got, out, err = run(arguments, self.dir)
                self.assertEqual((got, out), (code, b""))
                self.assertIn(problem, err)
                self.assertEqual(sorted(os.listdir(self.dir)), [input_name])
        with open(os.path.join(self.dir, input_name), "rb") as f:
            self.assertEqual(f.read(), b"keep me")
        # Beside another output, from the same count.
        code, out, err = run(["--map", "out.svg", "--csv", "input"], self.dir)
        self.assertEqual((code, err), (0, b""))
        self.assertTrue(out.startswith(b"code,name,count\n"))
        self.assertTrue(os.path.exists(os.path.join(self.dir, "out.svg")))


if __name__ == "__main__":
    unittest.main()
