#!/usr/bin/env python3
"""The figures to the last digit on every build: the native program, the
Windows one under wine and the AArch64 one under qemu write the same bytes
for --stats (text, CSV, JSON) and --blocks (CSV, JSON) of fixed inputs.

The programs are TALLOX_BINARY, TALLOX_WINDOWS_BINARY (run by wine) and
TALLOX_ARM64_BINARY (run by qemu-aarch64)."""

import os
import random
import subprocess
import tempfile
import unittest

PROGRAMS = {
    "native": [os.environ["TALLOX_BINARY"]],
    "windows": ["wine", os.environ["TALLOX_WINDOWS_BINARY"]],
    "arm64": ["qemu-aarch64", os.environ["TALLOX_ARM64_BINARY"]],
}
OUTPUTS = [
    ["--stats"],
    ["--stats", "--csv"],
    ["--stats", "--json"],
    ["--blocks"],
    ["--blocks=1K", "--json"],
    ["--blocks=256"],
    ["--blocks=1K", "--edges"],
]


def inputs():
    """Random bytes, text and 95 % of one value, none a whole number of blocks."""
    generator = random.Random(38)
    words = ["the", "quick", "brown", "fox", "jumps", "over", "a", "lazy", "dog", "Lorem", "ipsum"]
    text = "".join(" ".join(generator.choice(words) for _ in range(12)) + "\n" for _ in range(3000))
    return {
        "random.bin": generator.randbytes(300_001),
        "text.txt": text.encode(),
        "skewed.bin": bytes(65 if generator.random() < 0.95 else generator.randrange(256) for _ in range(200_003)),
    }


class SameDigits(unittest.TestCase):
    def test_every_build_writes_the_same_bytes(self):
        with tempfile.TemporaryDirectory() as folder:
            for name, content in inputs().items():
                with open(os.path.join(folder, name), "wb") as file:
                    file.write(content)
            for name in inputs():
                for output in OUTPUTS:
                    written = {}
                    for build, command in PROGRAMS.items():
                        done = subprocess.run(command + output + [name], cwd=folder, capture_output=True, timeout=300)
                        self.assertEqual(done.returncode, 0, (build, output, name, done.stderr))
                        written[build] = done.stdout
                    with self.subTest(file=name, output=output):
                        self.assertTrue(written["native"])
                        self.assertEqual(written["windows"], written["native"])
                        self.assertEqual(written["arm64"], written["native"])


if __name__ == "__main__":
    unittest.main()
