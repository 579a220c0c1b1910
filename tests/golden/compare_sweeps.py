#!/usr/bin/env python3
"""Compares sincos_sweep outputs against the linux-x64 one: per range and function, how many
results differ and by how many units in the last place at most.
Usage: compare_sweeps.py REFERENCE OTHER..."""
import array
import struct
import sys

RANGES = [1, 10, 100, 1e4, 1e6]
PER_RANGE = 1 << 20


def load(path):
    values = array.array("d")
    with open(path, "rb") as f:
        values.frombytes(f.read())
    return values


def ordered(x):
    i = struct.unpack("<q", struct.pack("<d", x))[0]
    return -(2**63) - i if i < 0 else i


def main(reference, *others):
    ref = load(reference)
    for other in others:
        values = load(other)
        for k, bound in enumerate(RANGES):
            for column, name in [(1, "sin"), (2, "cos")]:
                differing, worst = 0, 0
                for i in range(k * PER_RANGE, (k + 1) * PER_RANGE):
                    assert values[3 * i] == ref[3 * i], "different arguments"
                    a, b = values[3 * i + column], ref[3 * i + column]
                    if struct.pack("<d", a) != struct.pack("<d", b):
                        differing += 1
                        worst = max(worst, abs(ordered(a) - ordered(b)))
                print(f"{other} {name} |x|<={bound:g}: {differing} of {PER_RANGE} differ, at most {worst} ulps")


if __name__ == "__main__":
    main(*sys.argv[1:])
