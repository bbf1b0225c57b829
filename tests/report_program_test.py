#!/usr/bin/python3
"""The built program's --report: the page opened in headless Chromium,
which must fetch nothing beyond the file itself; its figures read back
from the rendered DOM against --stats --csv, --pairs --json and --blocks
--csv of the same file, its bar and pair-square titles against counts made
here with numpy; light, dark and printed renderings made (for a person to
look at); the refusals and the care the page is written with.

Usage: report_program_test.py; the program is TALLOX_BINARY. Chromium
tests are skipped, saying so, where /usr/bin/chromium is absent."""

import csv
import html.parser
import io
import json
import os
import random
import re
import shutil
import struct
import subprocess
import sys
import unittest
import zlib

import numpy

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "support"))
from scratch_case import ScratchCase, run  # noqa: E402

CHROMIUM = "/usr/bin/chromium"
# A loaded machine may be slow to start a browser; a hang still ends.
BROWSER_SECONDS = 120


def mixed_file():
    """Text, random bytes, zeros and text again: 128 blocks of 1 KiB with a
    rising and a falling edge."""
    words = b"the quick brown fox jumps over the lazy dog, 0123456789\n"
    text = (words * 1000)[:40 * 1024]
    noise = random.Random(7).randbytes(48 * 1024)
    return text + noise + bytes(16 * 1024) + text[:24 * 1024]


class PageReader(html.parser.HTMLParser):
    """What a test reads of a rendered page: the figures by name, the rows
    of the block tables (whether inside a fold), every title of the
    pictures, and every address an element names."""

    def __init__(self):
        super().__init__()
        self.figures = {}
        self.rows = []  # (cells, folded)
        self.titles = []
        self.addresses = []
        self.policy = None
        self._figure = None
        self._cells = None
        self._in_cell = False
        self._in_title = False
        self._folds = 0
        self._blocks = 0
        self._text = ""

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        for name in ("src", "href", "xlink:href", "action", "data"):
            if name in attrs:
                self.addresses.append(attrs[name])
        if tag == "meta" and attrs.get("http-equiv", "").lower() == "content-security-policy":
            self.policy = attrs.get("content")
        if tag == "details":
            self._folds += 1
        if tag == "table" and "blocks" in attrs.get("class", ""):
            self._blocks += 1
        if tag == "td" and "data-figure" in attrs:
            self._figure = attrs["data-figure"]
            self._text = ""
        if tag == "tr" and self._blocks and attrs.get("class") != "left-out":
            self._cells = []
        if tag == "td" and self._cells is not None:
            self._in_cell = True
            self._text = ""
        if tag == "title":
            self._in_title = True
            self._text = ""

    def handle_endtag(self, tag):
        if tag == "td" and self._figure is not None:
            self.figures[self._figure] = self._text
            self._figure = None
        if tag == "td" and self._in_cell:
            self._cells.append(self._text)
            self._in_cell = False
        if tag == "tr" and self._cells is not None:
            if self._cells:
                self.rows.append((self._cells, self._folds > 0))
            self._cells = None
        if tag == "title" and self._in_title:
            self.titles.append(self._text)
            self._in_title = False
        if tag == "details":
            self._folds -= 1
        if tag == "table" and self._blocks:
            self._blocks -= 1

    def handle_data(self, data):
        self._text += data


def first_pixel(png):
    """The RGB of a PNG's top-left pixel: its first row unfiltered, which
    needs no row above it."""
    at = 8
    idat = b""
    while at < len(png):
        length, kind = struct.unpack(">I4s", png[at:at + 8])
        body = png[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, _, depth, colour_type = struct.unpack(">IIBB", body[:10])
        if kind == b"IDAT":
            idat += body
        at += 12 + length
    assert depth == 8 and colour_type in (2, 6), (depth, colour_type)
    channels = 3 if colour_type == 2 else 4
    raw = zlib.decompressobj().decompress(idat, 1 + width * channels)
    # With no row above and nothing to its left, every filter leaves the
    # first pixel as stored.
    assert raw[0] in (0, 1, 2, 3, 4), raw[0]
    return tuple(raw[1:4])


@unittest.skipUnless(os.path.exists(CHROMIUM), f"{CHROMIUM} is absent: the report is not opened in a browser")
class ReportInChromium(ScratchCase):
    """One report of a mixed file, opened in Chromium."""

    def setUp(self):
        super().setUp()
        self.data = mixed_file()
        self.write("mixed.bin", self.data)
        code, out, err = run(["--report", "mixed.html", "mixed.bin"], self.dir)
        self.assertEqual((code, out, err), (0, b"", b""))
        self.page = os.path.join(self.dir, "mixed.html")

    def chromium(self, *arguments):
        profile = os.path.join(self.dir, "profile")
        done = subprocess.run(
            [CHROMIUM, "--headless", "--no-sandbox", "--disable-gpu", "--user-data-dir=" + profile,
             "--no-first-run", "--disable-extensions", "--virtual-time-budget=5000", *arguments],
            cwd=self.dir, capture_output=True, timeout=BROWSER_SECONDS)
        self.assertEqual(done.returncode, 0, done.stderr[-2000:])
        return done.stdout

    def requests_from(self, page):
        """The URLs the page itself asked for (the browser's own requests,
        made for no origin, aside), from Chromium's network log."""
        log = os.path.join(self.dir, "net.json")
        self.chromium("--log-net-log=" + log, "--dump-dom", "file://" + page)
        with open(log) as f:
            events = json.load(f)
        names = {number: name for name, number in events["constants"]["logEventTypes"].items()}
        starts = [e.get("params", {}) for e in events["events"] if names[e["type"]] == "URL_REQUEST_START_JOB"]
        return [p["url"] for p in starts if "url" in p and p.get("initiator") != "not an origin"]

    def dom(self):
        reader = PageReader()
        reader.feed(self.chromium("--dump-dom", "file://" + self.page).decode())
        return reader

    def tallox_csv(self, *arguments):
        code, out, err = run(list(arguments) + ["mixed.bin"], self.dir)
        self.assertEqual((code, err), (0, b""))
        return list(csv.reader(io.StringIO(out.decode())))

    def test_the_page_asks_for_nothing_outside_itself(self):
        self.assertEqual(self.requests_from(self.page), [])
        reader = self.dom()
        self.assertTrue(reader.policy.startswith("default-src 'none'"), reader.policy)
        self.assertEqual([a for a in reader.addresses if not a.startswith("data:")], [])
        # The log does show a page's own request: one that asks for an image
        # of an address nobody serves.
        control = os.path.join(self.dir, "control.html")
        with open(control, "w") as f:
            f.write('<!DOCTYPE html><img src="http://127.0.0.1:9/x.png">')
        self.assertEqual(self.requests_from(control), ["http://127.0.0.1:9/x.png"])

    def test_figures_are_those_of_the_csv_and_json_outputs(self):
        figures = self.dom().figures
        header, row = self.tallox_csv("--stats", "--csv")
        for name, value in zip(header, row):
            if name != "file":
                self.assertEqual(figures[name], value or "undefined", name)
        code, out, _ = run(["--pairs", "--json", "mixed.bin"], self.dir)
        pairs = json.loads(out)
        self.assertEqual(int(figures["pairs"]), pairs["pairs"])
        for name in ("conditional_entropy", "serial_test", "serial_test_probability_percent"):
            self.assertEqual(float(figures[name]), pairs[name], name)

    def test_block_rows_are_those_of_blocks_csv_the_ends_and_edges_shown(self):
        rows = self.dom().rows
        blocks = self.tallox_csv("--blocks", "--csv")
        self.assertEqual([cells[:8] for cells, _ in rows], blocks[1:])
        edges = self.tallox_csv("--blocks", "--edges", "--csv")[1:]
        self.assertGreaterEqual(len(edges), 2)
        self.assertEqual([(r[0][0], r[0][8].split()[-1]) for r in rows if r[0][8]], [(e[0], e[1]) for e in edges])
        edge_rows = {int(e[0]) // 1024 for e in edges}
        shown = [i for i, (_, folded) in enumerate(rows) if not folded]
        self.assertEqual(shown, sorted({0, 1, 2, 3, 124, 125, 126, 127} | edge_rows))

    def test_titles_give_the_counts_of_bars_and_pair_squares(self):
        titles = self.dom().titles
        values = numpy.frombuffer(self.data, dtype=numpy.uint8)
        counts = numpy.bincount(values, minlength=256)
        bars = [re.fullmatch(r"0x([0-9A-F]{2}) \((\d+)\): ([\d,]+)", t) for t in titles]
        bars = [(int(m[2]), int(m[3].replace(",", ""))) for m in bars if m]
        present = [(v, int(c)) for v, c in enumerate(counts) if c]
        # Once on the linear scale, once on the logarithmic.
        self.assertEqual(sorted(bars), sorted(present * 2))
        pairs = numpy.bincount(values[:-1].astype(numpy.int64) * 256 + values[1:], minlength=65536).reshape(256, 256)
        squares = {}
        for t in titles:
            m = re.match(r"first 0x([0-9A-F]{2})-0x[0-9A-F]{2}, second 0x([0-9A-F]{2})-0x[0-9A-F]{2}: ([\d,]+) pairs", t)
            if m:
                squares[(int(m[1], 16), int(m[2], 16))] = int(m[3].replace(",", ""))
        expected = {(f, s): int(pairs[f:f + 8, s:s + 8].sum()) for f in range(0, 256, 8) for s in range(0, 256, 8)
                    if pairs[f:f + 8, s:s + 8].sum()}
        self.assertEqual(squares, expected)

    def test_light_dark_and_printed_renderings_are_made(self):
        """Each kept under TALLOX_REPORT_LOOK, when it is set, to be looked at."""
        look = os.environ.get("TALLOX_REPORT_LOOK")
        shots = {}
        for scheme, extra in (("light", []), ("dark", ["--force-dark-mode"])):
            shot = os.path.join(self.dir, scheme + ".png")
            self.chromium(*extra, "--hide-scrollbars", "--window-size=1280,4200", "--screenshot=" + shot,
                          "file://" + self.page)
            with open(shot, "rb") as f:
                shots[scheme] = first_pixel(f.read())
        self.assertEqual(shots["light"], (255, 255, 255))
        self.assertLess(max(shots["dark"]), 64, shots["dark"])
        pdf = os.path.join(self.dir, "printed.pdf")
        self.chromium("--no-pdf-header-footer", "--print-to-pdf=" + pdf, "file://" + self.page)
        with open(pdf, "rb") as f:
            printed = f.read()
        self.assertTrue(printed.startswith(b"%PDF"))
        # A4: 595 x 842 points.
        self.assertRegex(printed, rb"/MediaBox\s*\[\s*0 0 59[45]\.?\d* 84[12]\.?\d*\s*\]")
        if shutil.which("pdftoppm"):
            subprocess.run(["pdftoppm", "-r", "60", "-png", pdf, os.path.join(self.dir, "printed")], check=True,
                           timeout=BROWSER_SECONDS)
        if look:
            for name in os.listdir(self.dir):
                if name.endswith((".png", ".pdf")):
                    shutil.copy(os.path.join(self.dir, name), look)


class ReportRefusals(ScratchCase):
    """What --report refuses, in one line, and what it leaves behind."""

    def test_refused_combinations(self):
        self.write("f", b"some bytes\n")
        self.write("g", b"other bytes\n")
        cases = [
            (["--report"], "--report needs a value"),
            (["--report=", "f"], "--report takes the name of the page's file"),
            (["--report", "r.html"], "--report needs a FILE"),
            (["--report", "r.html", "f", "g"], "--report takes one FILE"),
            (["--report", "r.html", "--total", "f"], "--report takes one FILE"),
            (["--report", "r.html", "-r", "."], "--report takes one FILE"),
            (["--report", "r.html", "--map", "m.svg", "f"],
             "--map and --report do not go together: the map cuts the range into its own cells"),
            (["--compare", "--report", "r.html", "f", "g"], "--compare and --report do not go together"),
            (["--csv", "--report", "-", "f"],
             "--report - writes the page to standard output, which --csv writes to: name a file"),
            (["--plot", "-", "--report", "-", "f"],
             "--report - writes the page to standard output, which --plot - writes to: name a file"),
            (["--report", "--csv", "f"], "--report needs a value, not the option --csv"),
        ]
        for arguments, problem in cases:
            with self.subTest(arguments=arguments):
                code, out, err = run(arguments, self.dir)
                self.assertEqual((code, out), (1, b""))
                self.assertEqual(err.decode(), f"tallox: {problem} (tallox --help lists the options)\n")
                self.assertEqual(sorted(os.listdir(self.dir)), ["f", "g"])

    def test_never_over_an_input_nor_over_what_holds_no_page(self):
        self.write("f", b"some bytes\n")
        self.write("notes.txt", b"a note kept\n")
        for arguments, message in [
            (["--report", "f", "f"], "tallox: f: cannot write: it is the input f\n"),
            (["--report", "notes.txt", "f"],
             "tallox: notes.txt: cannot write: it holds no picture, which the new one would replace\n"),
        ]:
            with self.subTest(arguments=arguments):
                self.assertEqual(run(arguments, self.dir), (160, b"", message.encode()))
                self.assertEqual(sorted(os.listdir(self.dir)), ["f", "notes.txt"])
        with open(os.path.join(self.dir, "notes.txt"), "rb") as f:
            self.assertEqual(f.read(), b"a note kept\n")

    def test_a_failed_count_leaves_no_page_and_the_old_one_as_it_was(self):
        self.write("old.html", b"<!DOCTYPE html><p>old</p>")
        code, out, err = run(["--report", "old.html", "missing"], self.dir)
        self.assertEqual((code, out, err), (2, b"", b"tallox: missing: no such file\n"))
        self.assertEqual(os.listdir(self.dir), ["old.html"])
        with open(os.path.join(self.dir, "old.html"), "rb") as f:
            self.assertEqual(f.read(), b"<!DOCTYPE html><p>old</p>")


class ReportBesideOutputs(ScratchCase):
    """The page beside another output of the same count, to standard output,
    and of standard input."""

    def test_an_output_beside_it_is_as_it_is_alone(self):
        """Each of the two as it is alone: the output's bytes, and the page's
        (of blocks of the size asked, which --blocks=SIZE gives both)."""
        self.write("f", mixed_file())
        cases = ((["--stats", "--csv"], []), (["--blocks"], []), (["--blocks=4K", "--csv"], ["--blocks=4K"]),
                 (["--pairs", "--json"], []), (["--csv"], []))
        for output, page_alone in cases:
            with self.subTest(output=output):
                self.assertEqual(run(["--report", "alone.html"] + page_alone + ["f"], self.dir)[0], 0)
                alone = run(output + ["f"], self.dir)
                self.assertEqual(run(output + ["--report", "r.html", "f"], self.dir), alone)
                with open(os.path.join(self.dir, "r.html"), "rb") as f, \
                        open(os.path.join(self.dir, "alone.html"), "rb") as g:
                    self.assertEqual(f.read(), g.read())

    def test_standard_output_and_standard_input(self):
        data = mixed_file()
        self.write("f", data)
        self.assertEqual(run(["--report", "r.html", "f"], self.dir)[0], 0)
        with open(os.path.join(self.dir, "r.html"), "rb") as f:
            page = f.read()
        self.assertEqual(run(["--report", "-", "f"], self.dir), (0, page, b""))
        code, out, err = run(["--report", "-", "-"], self.dir, stdin=data)
        self.assertEqual((code, err), (0, b""))
        # A stream is cut into blocks of 64 KiB: two here.
        self.assertIn(b"Blocks of 65,536 bytes", out)
        self.assertIn(b"Report on standard input", out)


if __name__ == "__main__":
    unittest.main()
