#!/usr/bin/env python3
"""The built program on several FILEs and whole trees (--csv, --stats,
--json, --total, --recursive, the range options): trees made here, every
row read back by Python's csv and json modules, every count and figure
checked against the bytes counted here, and the order, the messages on
standard error and the exit code checked for each tree.

Usage: many_files_test.py [read-failure-shim]; the program is TALLOX_BINARY,
behind TALLOX_LAUNCHER when that is set (qemu-aarch64, or wine for the
Windows build, which then meets only the trees a Windows host can hold)."""

import base64
import csv
import io
import json
import math
import os
import resource
import shutil
import stat
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "support"))
from count_tables import byte_counts, tables_of  # noqa: E402

TALLOX = os.environ.get("TALLOX_BINARY", "tallox")
LAUNCHER = os.environ.get("TALLOX_LAUNCHER", "").split()
SHIM = sys.argv[1] if len(sys.argv) > 1 else ""
# Root reads and enters anything; the program runs without that privilege,
# so that modes 0 mean what they say.
UNPRIVILEGED = (["setpriv", "--bounding-set=-dac_override,-dac_read_search",
                 "--inh-caps=-dac_override,-dac_read_search", "--"] if os.geteuid() == 0 else [])
WINDOWS = LAUNCHER[:1] == ["wine"]
# Trees of links, FIFOs, modes and names a Windows host has no such thing as.
POSIX_ONLY = {"loops", "links", "links followed", "loops followed", "causes", "a link named without -r", "FIFO, device links", "unreadable", "names",
              "first failure's code", "first failure's code, the other way"}


def run(arguments, cwd, stdin=b"", environment=None):
    command = UNPRIVILEGED + LAUNCHER + [TALLOX] + arguments
    env = dict(os.environ, **(environment or {}))
    done = subprocess.run(command, cwd=cwd, input=stdin, capture_output=True, timeout=300, env=env)
    return done.returncode, done.stdout, done.stderr


def total_of(output):
    """The counts and the facts of a total's CSV table."""
    rows = list(csv.reader(io.StringIO(output.decode("latin-1"), newline="")))
    assert rows[0] == ["code", "name", "count"], rows[:1]
    assert [row[0] for row in rows[1:257]] == [str(code) for code in range(256)], rows[1:3]
    assert [row[:2] for row in rows[257:]] == [["", "files"], ["", "bytes"], ["", "failed"]], rows[257:]
    return [int(row[2]) for row in rows[1:257]], {row[1]: int(row[2]) for row in rows[257:]}


def write(path, content):
    os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
    with open(path, "wb") as file:
        file.write(content)


class Tree:
    """A scratch tree; paths in bytes so that any name can be made."""

    def __init__(self):
        self.root = tempfile.mkdtemp(prefix="tallox-many-")
        self.locked = []

    def file(self, name, content):
        write(os.path.join(self.root.encode(), name), content)

    def dir(self, name):
        os.makedirs(os.path.join(self.root.encode(), name), exist_ok=True)

    def link(self, name, target):
        os.symlink(target, os.path.join(self.root.encode(), name))

    def fifo(self, name):
        os.mkfifo(os.path.join(self.root.encode(), name))

    def lock(self, name):
        path = os.path.join(self.root.encode(), name)
        os.chmod(path, 0)
        self.locked.append(path)

    def content(self, name):
        with open(os.path.join(self.root.encode(), name), "rb") as file:
            return file.read()

    def remove(self):
        for path in self.locked:
            os.chmod(path, 0o755)
        shutil.rmtree(self.root)


# Each tree: how it is made, the arguments, the inputs whose tables come
# out (in order: the name as the program writes it, and the file whose bytes
# it holds, None for standard input), the lines on standard error, the exit
# code, and what standard input holds.
def nested(t):
    t.file(b"d/z", b"zz")
    t.file(b"d/b.txt", b"b-text")
    t.file(b"d/b/d/e", b"deep" * 1000)
    t.file(b"d/b/c", b"c")
    t.file(b"d/a", b"")
    t.dir(b"d/b/empty")


def loops(t):
    t.file(b"d/x", b"x")
    t.link(b"d/self", b".")
    t.link(b"d/up", b"..")
    t.link(b"d/loop1", b"loop2")
    t.link(b"d/loop2", b"loop1")


def links(t):
    t.file(b"d/real", b"real bytes")
    t.link(b"d/ln", b"real")
    t.link(b"d/dangling", b"nowhere")
    t.link(b"top", b"d/real")
    t.link(b"dirlink", b"d")


def special(t):
    t.file(b"d/a", b"a")
    t.fifo(b"d/fifo")
    t.link(b"d/to-fifo", b"fifo")
    t.link(b"d/to-null", b"/dev/null")
    t.file(b"d/z", b"z")


def unreadable(t):
    t.file(b"d/a", b"a")
    t.file(b"d/b", b"secret")
    t.lock(b"d/b")
    t.file(b"d/m/inner", b"inner")
    t.lock(b"d/m")
    t.file(b"d/z", b"z")


def names(t):
    t.file(b"d/a b", b"blank")
    t.file(b"d/new\nline", b"newline")
    t.file(b"d/\xff\xfe.bin", b"\xff\xfe")
    t.file(b'd/q"uote,comma', b"quote")


def causes(t):
    t.file(b"a", b"aaa")
    t.link(b"loop1", b"loop2")
    t.link(b"loop2", b"loop1")


def empty(t):
    t.dir(b"d")


def twice(t):
    t.file(b"same", b"same same")


def several(t):
    t.file(b"a", b"aaa")
    t.file(b"b", b"bb")
    t.file(b"locked", b"x")
    t.lock(b"locked")


CASES = [
    ("nested", nested, ["--csv", "-r", "d"],
     [(b"d/a", b"d/a"), (b"d/b/c", b"d/b/c"), (b"d/b/d/e", b"d/b/d/e"), (b"d/b.txt", b"d/b.txt"), (b"d/z", b"d/z")],
     b"", 0, b""),
    ("trailing slash", nested, ["--recursive", "d/b/", "--csv"],
     [(b"d/b/c", b"d/b/c"), (b"d/b/d/e", b"d/b/d/e")], b"", 0, b""),
    ("loops", loops, ["--csv", "--recursive", "d"], [(b"d/x", b"d/x")], b"", 0, b""),
    # A link inside a tree is passed over, so d/real counts once; one
    # named is followed.
    ("links", links, ["--csv", "-r", "d", "top", "dirlink"],
     [(b"d/real", b"d/real"), (b"top", b"d/real"), (b"dirlink/real", b"d/real")], b"", 0, b""),
    ("links followed", links, ["--csv", "-r", "-L", "d", "top"],
     [(b"d/ln", b"d/real"), (b"d/real", b"d/real"), (b"top", b"d/real")], b"", 0, b""),
    # Followed, d/self and d/up lead to directories walked already or
    # walked once: d/x still counts once.
    ("loops followed", loops, ["--csv", "--recursive", "--follow", "d"], [(b"d/x", b"d/x")], b"", 0, b""),
    ("a link named without -r", links, ["--csv", "top", "dirlink"], [(b"top", b"d/real")],
     b"tallox: dirlink: not a regular file\n", 2, b""),
    ("FIFO, device links", special, ["--csv", "-r", "d"], [(b"d/a", b"d/a"), (b"d/z", b"d/z")], b"", 0, b""),
    ("unreadable", unreadable, ["--csv", "-r", "d"], [(b"d/a", b"d/a"), (b"d/z", b"d/z")],
     b"tallox: d/b: cannot open: access denied\ntallox: d/m: cannot list: access denied\n", 3, b""),
    ("names", names, ["--csv", "-r", "d", b"miss\n\xff"],
     [(b'd/a b', b'd/a b'), (b"d/new\nline", b"d/new\nline"), (b'd/q"uote,comma', b'd/q"uote,comma'),
      (b"d/\xff\xfe.bin", b"d/\xff\xfe.bin")],
     b"tallox: miss\\012\\xff: no such file\n", 2, b""),
    ("empty", empty, ["--csv", "-r", "d"], [], b"", 0, b""),
    ("twice", twice, ["--csv", "same", "same"], [(b"same", b"same"), (b"same", b"same")], b"", 0, b""),
    ("standard input in its place", several, ["--csv", "a", "-", "b", "-"],
     [(b"a", b"a"), (b"-", None), (b"b", b"b")], b"tallox: -: standard input is read once, already\n", 2,
     b"from the pipe"),
    # Each failure with the host's own cause.
    ("causes", causes, ["--csv", "a", "n" * 5000, "loop1", "a/x", "nothing"], [(b"a", b"a")],
     b"tallox: " + b"n" * 5000 + b": cannot open: name too long\n"
     b"tallox: loop1: cannot open: too many levels of symbolic links\n"
     b"tallox: a/x: no such file: not a directory\ntallox: nothing: no such file\n", 3, b""),
    ("first failure's code", several, ["--csv", "a", "missing", "locked", "b"], [(b"a", b"a"), (b"b", b"b")],
     b"tallox: missing: no such file\ntallox: locked: cannot open: access denied\n", 2, b""),
    ("first failure's code, the other way", several, ["--csv", "locked", "a", "missing"], [(b"a", b"a")],
     b"tallox: locked: cannot open: access denied\ntallox: missing: no such file\n", 3, b""),
]


class ManyFiles(unittest.TestCase):
    def check_case(self, make, arguments, expected, errors, code, stdin):
        tree = Tree()
        try:
            make(tree)
            arguments = [os.fsdecode(a) if isinstance(a, bytes) else a for a in arguments]
            failed = errors.count(b"\n")
            if failed:
                errors += b"tallox: %d of %d files failed\n" % (failed, len(expected) + failed)
            status, output, messages = run(arguments, tree.root, stdin)
            self.assertEqual(messages, errors)
            self.assertEqual(status, code)
            tables = tables_of(output)
            self.assertEqual([name for name, _ in tables], [name for name, _ in expected])
            for (name, counts), (_, source) in zip(tables, expected):
                content = stdin if source is None else tree.content(source)
                self.assertEqual(counts, byte_counts(content), name)

            # With --total, only the column sums and the files counted and
            # failed; --total alone writes the same.
            status, output, messages = run(arguments + ["--total"], tree.root, stdin)
            self.assertEqual((status, messages), (code, errors))
            sums = [sum(counts[value] for _, counts in tables) for value in range(256)]
            self.assertEqual(total_of(output), (sums, {"files": len(tables), "bytes": sum(sums), "failed": failed}))
            alone = ["--total"] + [a for a in arguments if a != "--csv"]
            self.assertEqual(run(alone, tree.root, stdin), (status, output, messages))
        finally:
            tree.remove()

    def test_trees(self):
        for name, make, arguments, expected, errors, code, stdin in CASES:
            if WINDOWS and name in POSIX_ONLY:
                continue
            with self.subTest(name):
                self.check_case(make, arguments, expected, errors, code, stdin)

    def test_one_file_keeps_its_table_and_several_name_theirs(self):
        tree = Tree()
        try:
            tree.file(b"one", b"one file")
            _, single, _ = run(["--csv", "one"], tree.root)
            self.assertTrue(single.startswith(b"code,name,count\n0,Null,0\n"), single[:40])
            _, several, _ = run(["--csv", "one", "one"], tree.root)
            self.assertEqual(several.split(b"\n")[:2], [b"file,code,name,count", b"one,0,Null,0"])
        finally:
            tree.remove()

    # A read that fails part-way (a preloaded shim): nothing of that file is
    # written, the files around it are, small ones on their own thread and
    # large ones on the engine's.
    def test_a_file_that_fails_while_read_leaves_no_rows(self):
        if not SHIM or LAUNCHER:
            self.skipTest("no read-failure shim here, or a launcher that reads past it")
        tree = Tree()
        try:
            tree.file(b"a", b"a" * 1000)
            tree.file(b"big", b"b" * (1 << 20))
            tree.file(b"huge", b"h" * (40 << 20))
            tree.file(b"c", b"c" * 1000)
            failing = {"LD_PRELOAD": SHIM, "TALLOX_FAIL_ERRNO": "5", "TALLOX_FAIL_AFTER": "65536"}
            status, output, messages = run(["--csv", "a", "big", "huge", "c"], tree.root, environment=failing)
            self.assertEqual(messages,
                             b"tallox: big: read error\ntallox: huge: read error\ntallox: 2 of 4 files failed\n")
            self.assertEqual(status, 154)
            self.assertEqual(tables_of(output), [(b"a", byte_counts(b"a" * 1000)), (b"c", byte_counts(b"c" * 1000))])
        finally:
            tree.remove()

    # Many files, small and large mixed, come out in the order given with
    # every count right, whatever thread counted them.
    def test_many_files_in_order(self):
        tree = Tree()
        try:
            names = []
            for i in range(600):
                size = (i * 7919) % 70000 + (17 << 20 if i % 150 == 75 else 0)
                name = b"f/%03d/%04d" % (i % 17, i)
                tree.file(name, bytes((i * 31 + j * j) % 251 for j in range(size % 4096)) * (size // 4096 + 1))
                names.append(name)
            expected = sorted(names)
            status, output, messages = run(["--csv", "-r", "f"], tree.root)
            self.assertEqual((status, messages), (0, b""))
            tables = tables_of(output)
            self.assertEqual([name for name, _ in tables], expected)
            for name, counts in tables:
                self.assertEqual(counts, byte_counts(tree.content(name)), name)
        finally:
            tree.remove()


def processor_counts():
    """1, 2, 8 and all of this process's processors, those it has."""
    usable = len(os.sched_getaffinity(0)) if hasattr(os, "sched_getaffinity") else 1
    return sorted({min(n, usable) for n in (1, 2, 8, usable)})


def walked_in_order(top, follow):
    """The regular files under `top` as the walk gives them, found here: each
    directory's entries by their bytes, links passed over unless followed,
    and followed, each directory entered once, the first time it is met."""
    entered = set()
    found = []

    def walk(directory):
        status = os.stat(directory)
        if follow:
            if (status.st_dev, status.st_ino) in entered:
                return
            entered.add((status.st_dev, status.st_ino))
        for name in sorted(os.listdir(directory)):
            path = directory + b"/" + name
            if os.path.islink(path) and not follow:
                continue
            try:
                mode = os.stat(path).st_mode
            except OSError:
                continue  # a link that leads nowhere
            if stat.S_ISREG(mode):
                found.append(path)
            elif stat.S_ISDIR(mode):
                walk(path)

    walk(top)
    return found


class TreeWalk(unittest.TestCase):
    """The walk itself: files ending at every edge a count cuts at, a tree
    deeper than any path the host takes, and a walk with few descriptors."""

    def walked_tables(self, tree, arguments, environment=None, limit=None, processors=None):
        def limited():
            if limit is not None:
                resource.setrlimit(resource.RLIMIT_NOFILE, (limit, limit))
            if processors is not None:
                os.sched_setaffinity(0, sorted(os.sched_getaffinity(0))[:processors])
        command = UNPRIVILEGED + LAUNCHER + [TALLOX] + arguments
        done = subprocess.run(command, cwd=tree.root, capture_output=True, timeout=300, preexec_fn=limited)
        self.assertEqual((done.returncode, done.stderr), (0, b""))
        return tables_of(done.stdout)

    # Every size from 0 to 1,100 bytes (each length of a vector's tail and
    # of the tables' unrolled steps), then around each power of two to
    # 65,536 (where the engine's loads and tables cut) and a spread to
    # 70,000; on one processor, two, eight and all, each table equal to a
    # direct count.
    def test_files_of_every_edge_count_as_a_direct_count(self):
        sizes = sorted(set(range(1101)) | {70000} |
                       {e + d for e in [1 << k for k in range(17)] for d in (-1, 0, 1) if 0 <= e + d <= 70000} |
                       set(range(0, 70000, 997)))
        tree = Tree()
        try:
            expected = []
            for size in sizes:
                name = b"s/%03d/%06d" % (size % 7, size)
                content = bytes((size * 131 + j * (j >> 3)) % 256 for j in range(size))
                tree.file(name, content)
                expected.append((name, byte_counts(content)))
            expected.sort()
            for processors in processor_counts():
                with self.subTest(processors=processors):
                    self.assertEqual(self.walked_tables(tree, ["--csv", "-r", "s"], processors=processors), expected)
        finally:
            tree.remove()

    # Directories listed ahead of the walk by other threads: a wide and
    # deep tree of small directories, some empty, some holding only
    # directories, files before and after their subdirectories, and with
    # links followed, links back up and across that reach directories
    # walked already. The same files in the same order as a walk made here,
    # on every number of processors.
    @unittest.skipIf(WINDOWS, "links and byte names are the POSIX host's")
    def test_a_wide_deep_tree_walks_in_order_on_every_number_of_processors(self):
        tree = Tree()
        try:
            for a in range(12):
                tree.dir(b"w/%02d/empty" % a)
                for b in range(4):
                    for c in range(3):
                        for f in range(a % 3 + c):
                            tree.file(b"w/%02d/%d/%d/f%d" % (a, b, c, f), bytes([a, b, c, f]) * (f * 37 + b))
                    tree.file(b"w/%02d/%d.txt" % (a, b), b"between %d" % b)
                tree.file(b"w/%02d/only/dirs/below/x" % a, b"x" * a)
            tree.link(b"w/03/up", b"..")
            tree.link(b"w/05/1/across", b"../../07")
            tree.link(b"w/08/0/file", b"../../00/0.txt")
            root = tree.root.encode()
            for follow in (False, True):
                found = [path[len(root) + 1:] for path in walked_in_order(os.path.join(root, b"w"), follow)]
                expected = [(name, byte_counts(tree.content(name))) for name in found]
                self.assertGreater(len(expected), 300)
                arguments = ["--csv", "-r", "w"] + (["-L"] if follow else [])
                for processors in processor_counts():
                    with self.subTest(follow=follow, processors=processors):
                        self.assertEqual(self.walked_tables(tree, arguments, processors=processors), expected)
        finally:
            tree.remove()

    # Made relative to each directory as it is made, as the walk reads it:
    # the deepest files lie past 4,096 bytes of path.
    @unittest.skipIf(WINDOWS, "a Windows host walks by whole paths")
    def test_a_tree_deeper_than_the_longest_path_loses_nothing(self):
        tree = Tree()
        try:
            os.mkdir(os.path.join(tree.root, "deep"))
            expected = []
            fd = os.open(os.path.join(tree.root, "deep"), os.O_RDONLY | os.O_DIRECTORY)
            path = b"deep"
            try:
                for level in range(40):
                    content = b"level %d " % level * (level + 1)
                    file = os.open(b"f", os.O_WRONLY | os.O_CREAT, 0o644, dir_fd=fd)
                    os.write(file, content)
                    os.close(file)
                    expected.append((path + b"/f", byte_counts(content)))
                    name = b"%03d" % level + b"d" * 200
                    os.mkdir(name, dir_fd=fd)
                    below = os.open(name, os.O_RDONLY | os.O_DIRECTORY, dir_fd=fd)
                    os.close(fd)
                    fd = below
                    path += b"/" + name
            finally:
                os.close(fd)
            self.assertGreater(len(expected[-1][0]), 4096 + 1000)
            tables = self.walked_tables(tree, ["--csv", "-r", "deep"])
            # Each directory's subdirectory ("000d...") sorts before its f.
            self.assertEqual(tables, expected[::-1])
        finally:
            tree.remove()

    # Six descriptors: standard input, output and error, and three for the
    # walk, which on all processors at once holds its directories and files
    # within them.
    @unittest.skipIf(WINDOWS or LAUNCHER, "the limit is the POSIX host's")
    @unittest.skipIf(os.environ.get("TALLOX_SANITIZED"), "the sanitizers' runtime needs descriptors of its own")
    def test_a_walk_within_six_descriptors_counts_every_file(self):
        tree = Tree()
        try:
            expected = []
            for d in range(12):
                for f in range(30):
                    name = b"t/%02d/%02d/%02d" % (d, f % 3, f)
                    content = bytes([d, f]) * (d * 100 + f)
                    tree.file(name, content)
                    expected.append((name, byte_counts(content)))
            expected.sort()
            self.assertEqual(self.walked_tables(tree, ["--csv", "-r", "t"], limit=6), expected)
        finally:
            tree.remove()


def figures(content):
    """Entropy, chi-square and mean of the bytes, computed here."""
    counts = byte_counts(content)
    total = len(content)
    if total == 0:
        return None, None, None
    entropy = sum(n / total * math.log2(total / n) for n in counts if n)
    expected = total / 256
    chi_square = sum((n - expected) ** 2 / expected for n in counts)
    return entropy, chi_square, sum(value * n for value, n in enumerate(counts)) / total


class StatisticsAndJson(unittest.TestCase):
    """--stats and --json with several files, a range and --total."""

    def setUp(self):
        self.tree = Tree()
        self.tree.file(b"d/text", b"It was the best of times, it was the worst of times. " * 300)
        self.tree.file(b"d/random", os.urandom(50000))
        self.tree.file(b"d/empty", b"")
        self.tree.file(b"d/one", b"zzzzzz")
        if not WINDOWS:
            self.tree.file(b"d/\xff\xfename", b"odd name")
        self.names = sorted(n for n in os.listdir(os.path.join(self.tree.root.encode(), b"d")))

    def tearDown(self):
        self.tree.remove()

    def contents(self, offset=0, length=None):
        for name in self.names:
            content = self.tree.content(b"d/" + name)[offset:]
            yield b"d/" + name, content if length is None else content[:length]

    def test_json_is_one_object_a_line_with_every_name_recoverable(self):
        for arguments, offset, length in ((["--json", "-r", "d"], 0, None),
                                          (["--json", "--offset", "5", "--length=1K", "-r", "d"], 5, 1024)):
            status, output, messages = run(arguments, self.tree.root)
            self.assertEqual((status, messages), (0, b""), arguments)
            objects = [json.loads(line) for line in output.decode("utf-8").splitlines()]
            expected = list(self.contents(offset, length))
            self.assertEqual(len(objects), len(expected))
            for found, (name, content) in zip(objects, expected):
                exact = base64.b64decode(found["file_base64"]) if "file_base64" in found else found["file"].encode()
                self.assertEqual(exact, name)
                self.assertEqual(found["file"], name.decode("utf-8", errors="replace"))
                self.assertEqual(found["counts"], byte_counts(content), name)
                self.assertEqual((found["offset"], found["length"]), (offset, len(content)), name)
                entropy, chi_square, mean = figures(content)
                for key, value in (("entropy", entropy), ("chi_square", chi_square), ("mean", mean)):
                    if value is None:
                        self.assertIsNone(found[key], name)
                    else:
                        self.assertAlmostEqual(found[key], value, places=9, msg=name)
            status, output, messages = run(arguments + ["--total"], self.tree.root)
            self.assertEqual((status, messages), (0, b""), arguments)
            self.assertEqual(output.count(b"\n"), 1)
            total = json.loads(output)
            self.assertIsNone(total["file"])
            self.assertEqual((total["files"], total["failed"]), (len(expected), 0))
            self.assertNotIn("file_base64", total)
            self.assertEqual(total["counts"], byte_counts(b"".join(c for _, c in expected)))
            self.assertEqual(total["length"], sum(len(c) for _, c in expected))

    def test_stats_csv_is_a_row_a_file_under_one_header(self):
        rows = []
        for total in ([], ["--total"]):
            status, output, messages = run(["--stats", "--csv", "-r", "d", "missing"] + total, self.tree.root)
            self.assertEqual(messages, b"tallox: missing: no such file\ntallox: 1 of %d files failed\n" %
                             (len(self.names) + 1))
            self.assertEqual(status, 2)
            rows += list(csv.DictReader(io.StringIO(output.decode("latin-1"), newline="")))
        self.assertEqual((rows[-1]["files"], rows[-1]["failed"]), (str(len(self.names)), "1"))
        expected = list(self.contents())
        self.assertEqual([row["file"].encode("latin-1") for row in rows], [n for n, _ in expected] + [b""])
        everything = b"".join(c for _, c in expected)
        for row, content in zip(rows, [c for _, c in expected] + [everything]):
            self.assertEqual(int(row["bytes"]), len(content))
            entropy, chi_square, mean = figures(content)
            if entropy is None:
                self.assertEqual((row["entropy"], row["mean"]), ("", ""))
                continue
            self.assertAlmostEqual(float(row["entropy"]), entropy, places=9)
            self.assertAlmostEqual(float(row["chi_square"]), chi_square, places=6)
            self.assertAlmostEqual(float(row["mean"]), mean, places=9)

    def test_stats_text_is_a_block_a_file(self):
        status, output, messages = run(["--stats", "d/one", "d/text"], self.tree.root)
        self.assertEqual((status, messages), (0, b""))
        blocks = output.decode("utf-8").split("\n\n")
        self.assertEqual([block.splitlines()[0] for block in blocks],
                         ["File:                d/one", "File:                d/text"])
        self.assertIn("Mean byte value:     122.0000", blocks[0])
        status, output, messages = run(["--stats", "d/one", "d/text", "--total"], self.tree.root)
        self.assertEqual((status, messages), (0, b""))
        lines = output.decode("utf-8").splitlines()
        self.assertEqual((lines[0], lines[-1]), ("File:                (all files)",
                                                 "Files:               2 counted, 0 failed"))

    def test_csv_with_a_range_counts_each_files_range(self):
        status, output, messages = run(["--csv", "--fraction", "--offset=3", "--length", "100", "-r", "d"],
                                       self.tree.root)
        self.assertEqual(status, 0)
        self.assertEqual(messages, b"tallox: d/empty: offset 3 is at or past the end: an empty range\n")
        rows = list(csv.reader(io.StringIO(output.decode("latin-1"), newline="")))
        self.assertEqual(rows[0], ["file", "code", "name", "count", "fraction"])
        expected = list(self.contents(3, 100))
        self.assertEqual(len(rows), 1 + 256 * len(expected))
        for index, (name, content) in enumerate(expected):
            table = rows[1 + 256 * index:1 + 256 * (index + 1)]
            self.assertEqual({row[0].encode("latin-1") for row in table}, {name})
            self.assertEqual([int(row[3]) for row in table], byte_counts(content), name)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
