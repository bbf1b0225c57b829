#!/usr/bin/python3
"""tools/tallox_dask.py on a cluster of two worker processes on loopback:
300 files with odd names counted in shards and merged, byte for byte one
`tallox --total --json -r` run; then the same list with a file that has
vanished and one worker killed by its first shard, byte for byte one run
over that list, with the vanished file's record and exit status.

Usage: dask_recipe_test.py TALLOX. Skips (exit 77) where python3-distributed
is not installed."""

import os
import random
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
RECIPE = os.path.join(HERE, "..", "tools", "tallox_dask.py")
TALLOX = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else "tallox"
ODD = [b"new\nline", b"comma, here", b'q"uote', b"-leading-dash", b"\xff\xfe-latin", b"plain"]

# Kills the worker that runs it (its parent) the first time a shard comes,
# then counts as tallox does; --merge on the client passes straight on.
KILLER = """#!/bin/sh
case " $* " in
  *" --files-from "*) if mkdir "$0.killed" 2>/dev/null; then kill -9 $PPID; exit 1; fi ;;
esac
exec "{tallox}" "$@"
"""


def recipe(arguments, listed, cwd):
    """The recipe's output and exit status, on two local workers, the
    dashboard on loopback; bounded, so that a cluster that hangs fails."""
    done = subprocess.run(["/usr/bin/python3", RECIPE, "--workers", "2", "--dashboard", "127.0.0.1:0",
                           "--shard-files", "20"] + arguments, input=listed, capture_output=True, cwd=cwd,
                          timeout=240)
    return done.returncode, done.stdout, done.stderr


class DaskRecipe(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="tallox-dask-")
        rng = random.Random(40)
        self.names = []
        for i in range(300):
            name = b"corpus/%d/%s %03d" % (i % 7, ODD[i % len(ODD)], i)
            path = os.path.join(self.root.encode(), name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(bytes(rng.randrange(256 - i % 200) for _ in range(rng.randrange(0, 3000))))
            self.names.append(name)

    def tearDown(self):
        shutil.rmtree(self.root)

    def one_run(self, arguments, listed=b""):
        done = subprocess.run([TALLOX, "--total", "--json"] + arguments, input=listed, capture_output=True,
                              cwd=self.root)
        return done.returncode, done.stdout

    def test_shards_merge_into_one_run_over_the_tree(self):
        listed = b"".join(name + b"\0" for name in self.names)
        status, output, messages = recipe(["--tallox", TALLOX], listed, self.root)
        self.assertEqual(status, 0, messages.decode(errors="replace"))
        self.assertEqual((status, output), self.one_run(["-r", "corpus"]))

    def test_a_lost_worker_and_a_vanished_file(self):
        listed = b"".join(name + b"\0" for name in self.names[:150] + [b"corpus/vanished"] + self.names[150:])
        killer = os.path.join(self.root, "killer")
        with open(killer, "w") as f:
            f.write(KILLER.format(tallox=TALLOX))
        os.chmod(killer, 0o755)
        status, output, messages = recipe(["--tallox", killer], listed, self.root)
        self.assertTrue(os.path.isdir(killer + ".killed"), "no worker was killed")
        self.assertEqual((status, output), self.one_run(["--files-from", "-", "-0"], listed),
                         messages.decode(errors="replace"))
        self.assertEqual(status, 2)
        self.assertIn(b'{"file":"corpus/vanished","error":"no such file","exit":2}\n', output)
        self.assertIn(b"tallox: 1 of 301 files failed\n", messages)


if __name__ == "__main__":
    try:
        import distributed  # noqa: F401
    except ImportError:
        print("SKIP: python3-distributed is not installed (dependencies.sh check installs it)")
        sys.exit(77)
    unittest.main(argv=sys.argv[:1], verbosity=2)
