"""What the whole-program Python tests share: the program under test
(TALLOX_BINARY), one run of it, and a test case with a scratch folder of
its own for the files it writes."""

import os
import subprocess
import tempfile
import unittest

TALLOX = os.environ.get("TALLOX_BINARY", "tallox")


def run(arguments, cwd, stdin=b""):
    """The program's exit code, standard output and standard error."""
    done = subprocess.run([TALLOX] + arguments, cwd=cwd, input=stdin, capture_output=True, timeout=300)
    return done.returncode, done.stdout, done.stderr


class ScratchCase(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.dir = self.folder.name

    def tearDown(self):
        self.folder.cleanup()

    def write(self, name, data):
        """A file of the scratch folder; its name, as the program is given it."""
        with open(os.path.join(self.dir, name), "wb") as f:
            f.write(data)
        return name
