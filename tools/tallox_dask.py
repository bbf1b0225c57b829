#!/usr/bin/python3
"""Counts a corpus on dask.distributed: the NUL-separated list of files on
standard input cut into shards (by bytes and by count), each shard counted
by `tallox --total --json --files-from - -0` on a worker, and the shards'
totals merged by `tallox --merge -` into standard output: the bytes one
`tallox --total --json` over the whole list gives, the records of files
that failed passed on, and its exit status kept. A shard lost with its
worker is run again by Dask. See doc/many-machines.md.

Usage: find /data -type f -print0 | tallox_dask.py [--scheduler tcp://HOST:8786]
           [--workers N] [--dashboard HOST:PORT] [--shard-bytes N] [--shard-files N]
           [--tallox PATH] > total.json"""

import argparse
import os
import subprocess
import sys

# A shard's task costs a worker a few milliseconds and tallox about as much
# on an empty file: shards this large keep both a small part of the time.
SHARD_BYTES = 64 << 20
SHARD_FILES = 10_000


def names_of(listed):
    """The names of a NUL-separated list, in order, as bytes."""
    return [name for name in listed.split(b"\0") if name]


def shards_of(names, shard_bytes=SHARD_BYTES, shard_files=SHARD_FILES, size_of=None):
    """The list cut in order into shards of at most `shard_files` names and
    about `shard_bytes` bytes (a file larger than that is a shard alone). A
    name whose size cannot be read counts as empty: its worker reports it."""
    size_of = size_of or _size_here
    shards, shard, held = [], [], 0
    for name in names:
        size = size_of(name)
        if shard and (len(shard) == shard_files or held + size > shard_bytes):
            shards.append(shard)
            shard, held = [], 0
        shard.append(name)
        held += size
    if shard:
        shards.append(shard)
    return shards


def _size_here(name):
    try:
        return os.stat(name).st_size
    except OSError:
        return 0


def count_shard(tallox, names):
    """On a worker: the shard's total, and the records of its failed files.
    A tallox that gave no total (it could not run, or ran out of memory)
    raises, so that Dask reports the shard rather than merging less."""
    done = subprocess.run([tallox, "--total", "--json", "--files-from", "-", "-0"],
                          input=b"".join(name + b"\0" for name in names), capture_output=True, check=False)
    if not done.stdout.rstrip(b"\n").rsplit(b"\n", 1)[-1].startswith(b'{"file":null,'):
        raise RuntimeError(f"tallox gave no total (exit status {done.returncode}): {done.stderr.decode(errors='replace')}")
    return done.stdout


def count_on(client, tallox, shards, retries=2):
    """Every shard's output, in the order of the shards."""
    futures = client.map(count_shard, [tallox] * len(shards), shards, pure=False, retries=retries)
    return client.gather(futures)


def merge(tallox, outputs, out=None):
    """`tallox --merge -` of the shards' outputs into `out`: its exit status."""
    done = subprocess.run([tallox, "--merge", "-"], input=b"".join(outputs), stdout=out or sys.stdout.buffer,
                          check=False)
    return done.returncode


def main(arguments):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--scheduler", help="a running scheduler's address; without it, a cluster on this machine")
    parser.add_argument("--workers", type=int, default=os.cpu_count(), help="worker processes of the local cluster")
    parser.add_argument("--dashboard", default="127.0.0.1:8787",
                        help="where the local cluster's dashboard listens (loopback unless asked)")
    parser.add_argument("--shard-bytes", type=int, default=SHARD_BYTES)
    parser.add_argument("--shard-files", type=int, default=SHARD_FILES)
    parser.add_argument("--tallox", default="tallox", help="the program on the workers")
    options = parser.parse_args(arguments)

    from dask.distributed import Client, LocalCluster  # only here: the workers import this file again

    # An empty list is one empty shard, whose total is of no file.
    shards = shards_of(names_of(sys.stdin.buffer.read()), options.shard_bytes, options.shard_files) or [[]]
    if options.scheduler:
        with Client(options.scheduler) as client:
            outputs = count_on(client, options.tallox, shards)
    else:
        with LocalCluster(n_workers=options.workers, threads_per_worker=1, processes=True, host="127.0.0.1",
                          dashboard_address=options.dashboard) as cluster, Client(cluster) as client:
            outputs = count_on(client, options.tallox, shards)
    return merge(options.tallox, outputs)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
