#!/usr/bin/env python3
"""Writes the hand-made seeds of the C interface fuzz target into corpus/capi/.

Each seed is a sequence of calls in the byte format that CapiSequence.cpp reads: an op byte, a
slot byte, then the op's arguments. Run it again after changing that format; the inputs the fuzzer
found and that were merged into the corpus (the files named by their hash) must then be dropped.
"""
import math
import pathlib
import struct

# Op numbers, in the order of Sequence::Op.
(API_CREATE, API_DESTROY, SET_WAVE, SET_UP_XY, DIPOLE, POINT_QUERY, DIRECTION, PHASE, INTENSITY,
 AMPLITUDES, READ_LIST, READ_RADII, PLOT, LIST_DATA, LIST_DESTROY, CHARGE_CREATE, CHARGE_DESTROY,
 CHARGE_QUERY, PROJ_CREATE, PROJ_DESTROY, SET_OBSERVATION, PROJ_QUERY, NULL_ARG, LAST_ERROR,
 EM_CREATE, EM_DESTROY, DIPOLE_BATCH, CHARGE_BATCH, VALUES_PER_POINT, COMPLETE_CREATE, COMPLETE_DESTROY,
 COMPLETE_QUERY, COMPLETE_GRID, RETARDED_CREATE, RETARDED_DESTROY, RETARDED_QUERY, RETARDED_GRID, LINES_CREATE,
 LINES_DESTROY, DIPOLE_LINES, CHARGE_LINES, LINES_READ, GRID_NULL_ARG) = range(43)

# Input::real's table of special values, by name.
SPECIALS = ["0", "-0", "1", "-1", "0.5", "2", "3", "4", "5", "-3",
            "0.3", "0.0072", "25/6", "pi", "pi/2", "2pi", "-pi/2",
            "nan", "-nan", "inf", "-inf", "min", "-min", "denorm", "-denorm", "max", "-max", "eps",
            "1e-300", "1e300", "1e-160", "1e160", "-1e160", "1e154", "1e-8", "1e8", "1e16", "snan", "2.5", "0.1"]
# Input::count's table.
COUNTS = [0, 1, 2, 3, 4, 5, 7, 8, 16, 64, 255, 256, 1024, 4096, 1 << 14, (1 << 14) - 1,
          0xffffffff, 0xfffffffe, 0x80000000, 0x7fffffff, 1 << 29, 0x40000000, 0xf0000000, 0x10000001]


def real(v):
    """A double: a name from SPECIALS, a multiple of 1/4 in [-32, 31.75], or raw bits."""
    if isinstance(v, str):
        return bytes([SPECIALS.index(v)])
    quarters = v * 4
    if quarters == int(quarters) and -128 <= quarters <= 127:
        return bytes([0x80, int(quarters) & 0xff])
    return bytes([0xc0]) + struct.pack("<d", v)


def count(n):
    if n < 0x40:
        return bytes([n])
    if n in COUNTS:
        return bytes([0x40 + COUNTS.index(n)])
    return bytes([0x80]) + struct.pack("<I", n)


def grid(ox, oz, sx, sz, columns, rows):
    """A plane grid: Sequence::dimension reads a byte below 0xe0 as that byte modulo 17."""
    return real(ox) + real(oz) + real(sx) + real(sz) + bytes([columns, rows])


def op(code, slot=0, *args):
    return bytes([code, slot]) + b"".join(args)


def wave(w, c, p0, slot=0):
    return op(SET_WAVE, slot, real(w), real(c), real(p0))


def plane(h, step=0.25, slot=0):
    return op(SET_UP_XY, slot, real(h), real(step))


def amplitudes(n, m, slot=0):
    return op(AMPLITUDES, slot, count(n), count(m))


def point_queries(t, x, y, z, slot=0):
    return b"".join(op(POINT_QUERY, slot, bytes([k]), real(t), real(x), real(y), real(z)) for k in range(8))


def read_all(slot=0):
    return b"".join(op(READ_LIST, slot, bytes([k])) for k in range(6)) + op(READ_RADII, slot)


def plot(n, slot=0, list_slot=0):
    return op(PLOT, slot, bytes([list_slot]), count(n))


SEEDS = {
    # The worked frame: phase surface r = 5 cut at height 3, 2 steps and 4 copies.
    "worked-phase-frame": wave(1, 1, 1) + plane(3, 0.1) + op(PHASE, 0, real(5)) + amplitudes(2, 4) + read_all()
    + point_queries(5, 3, 0, 4) + op(DIPOLE, 0, real("pi")) + plot(5) + op(LIST_DATA, 0, bytes([0])),
    "equal-intensity-frame": wave(1, 1, 1) + plane(0.3) + op(INTENSITY, 0, real("0.0072")) + amplitudes(16, 8)
    + read_all() + plane(0) + amplitudes(1, 3) + plane(-1) + amplitudes(0, 0) + read_all(),
    "before-set-up": point_queries(1, 1, 1, 1) + op(DIPOLE, 0, real(0)) + op(PHASE, 0, real(1))
    + amplitudes(2, 2) + op(DIRECTION, 0, real("pi/2")) + plot(3) + wave(1, 1, 1) + amplitudes(2, 2)
    + op(LAST_ERROR, 0),
    "degenerate-numbers": wave("nan", "inf", "0") + op(PHASE, 0, real("inf")) + amplitudes(3, 3)
    + wave(1, 0, 1) + op(INTENSITY, 0, real(0)) + amplitudes(4, 4) + plane("nan") + amplitudes(5, 2)
    + wave("denorm", "1e-160", "1e300") + op(PHASE, 0, real("1e160")) + amplitudes(7, 16)
    + point_queries("-0", "0", "-0", "0") + point_queries("nan", "inf", "-inf", "max")
    + op(DIRECTION, 0, real("inf")) + op(DIRECTION, 0, real("1e300")),
    "impossible-counts": wave(1, 1, 1) + plane(0) + op(PHASE, 0, real(5)) + amplitudes(4, 4)
    + amplitudes(0xffffffff, 3) + amplitudes(2, 0xffffffff) + plane(10) + amplitudes(2, 0xffffffff)
    + op(INTENSITY, 0, real("0.0072")) + plane(0) + amplitudes(8, 0x80000000) + plot(0xffffffff)
    + plot(0x80000000) + plot(1 << 29) + read_all() + op(LAST_ERROR, 0),
    "large-counts": wave(1, 1, 1) + plane(0.5) + op(PHASE, 0, real(2)) + amplitudes(1 << 14, 1 << 14)
    + op(INTENSITY, 0, real(0.5)) + amplitudes(4096, 1024) + plot(1 << 14, 0, 2),
    "charge": op(CHARGE_CREATE, 0, real(1), real(1), real(1))
    + b"".join(op(CHARGE_QUERY, 0, bytes([k]), real("pi/2"), real(3), real(4)) for k in range(6))
    + b"".join(op(CHARGE_QUERY, 0, bytes([k]), real("pi/2"), real(0), real("-0")) for k in range(6))
    + op(CHARGE_CREATE, 1, real(-2), real(0), real("nan"))
    + b"".join(op(CHARGE_QUERY, 1, bytes([k]), real("inf"), real("denorm"), real("1e160")) for k in range(6))
    + op(CHARGE_DESTROY, 0),
    "projected": op(PROJ_CREATE, 0, real(1), real(1), real(1), real(0.5), real(-0.25), real("pi/2"))
    + b"".join(op(PROJ_QUERY, 0, bytes([k]), real("pi/2")) for k in range(8))
    + op(SET_OBSERVATION, 0, real(3), real(0), real(4))
    + b"".join(op(PROJ_QUERY, 0, bytes([k]), real("pi/2")) for k in range(8))
    + op(PROJ_CREATE, 1, real("nan"), real("inf"), real("-0"), real("max"), real("snan"), real("1e300"))
    + op(SET_OBSERVATION, 1, real(0), real(0), real("nan"))
    + b"".join(op(PROJ_QUERY, 1, bytes([k]), real("0")) for k in range(8)) + op(PROJ_DESTROY, 1),
    "null-arguments": b"".join(op(NULL_ARG, k % 2, bytes([k, h])) for k in range(50) for h in range(2)),
    "lifetimes": op(API_CREATE, 0) + op(API_CREATE, 1) + plot(9, 0, 0) + plot(17, 1, 1) + op(API_DESTROY, 0)
    + op(LIST_DATA, 0, bytes([0])) + op(API_CREATE, 0) + op(API_DESTROY, 1) + op(LIST_DATA, 0, bytes([1]))
    + op(LIST_DESTROY, 0, bytes([0])) + op(API_DESTROY, 0) + op(API_DESTROY, 0)
    + op(CHARGE_CREATE, 0, real(1), real(2), real(3)) + op(CHARGE_CREATE, 0, real(1), real(2), real(3))
    + op(PROJ_CREATE, 0, real(1), real(2), real(3), real(4), real(5), real(6)) + op(LIST_DATA, 0, bytes([1])),
    # Batches of every dipole quantity over both planes and positions, doubles and floats, with
    # capacities exact, one short and generous (Sequence::readCapacity's modes 0, 1, 2).
    "dipole-batches": op(EM_CREATE, 0, real(1), real(1), real(1))
    + b"".join(op(DIPOLE_BATCH, 0, bytes([flags, q + 1, mask, plane]), real(0.5), real(2),
                  grid(-2, -2, 0.5, 0.5, 9, 9), bytes([0, cap, 0]))
               for flags in (0, 2) for q in range(7) for mask in (0, 5) for plane in (0, 1) for cap in (0, 1))
    + b"".join(op(DIPOLE_BATCH, 0, bytes([flags, q + 1, 0, 0]), real("pi"), real(0), bytes([4]),
                  real(0), real(0), real(0), real(3), real(0), real(4), real("nan"), real(1), real(1),
                  real("inf"), real(0), real(0), bytes([2, 3, 0]))
               for flags in (1, 3) for q in range(7)),
    "batch-refusals": op(DIPOLE_BATCH, 1, bytes([0, 0, 0, 2]), real(0), real(0), grid(0, 0, 1, 1, 4, 4),
                         bytes([0, 0, 0]))
    + op(DIPOLE_BATCH, 1, bytes([0, 8, 0, 0]), real(0), real(0), grid(0, 0, 1, 1, 4, 4), bytes([0, 0, 0]))
    + op(DIPOLE_BATCH, 1, bytes([0, 1, 8, 0]), real(0), real(0), grid(0, 0, 1, 1, 4, 4), bytes([0, 0, 0]))
    + op(DIPOLE_BATCH, 1, bytes([0, 1, 0, 0]), real(0), real(0), grid(0, 0, 1, 1, 4, 4), bytes([1, 0, 0]))
    + op(DIPOLE_BATCH, 1, bytes([0, 1, 0, 0]), real(0), real(0), grid(0, 0, 1, 1, 4, 4), bytes([2, 0, 0]))
    + op(DIPOLE_BATCH, 1, bytes([2, 1, 0, 0]), real(0), real(0), real(0), real(0), real(1), real(1),
         bytes([0xe0, 0xe0, 0, 0, 0, 0]))
    + op(CHARGE_BATCH, 0, bytes([0, 4, 0]), real(0), grid(0, 0, 1, 1, 3, 3), bytes([0, 0, 0]))
    + op(CHARGE_BATCH, 0, bytes([1, 1, 0]), real(0), bytes([1]), real(1), real(1), real(1), bytes([0, 0]))
    + b"".join(op(VALUES_PER_POINT, 0, bytes([d, q, m])) for d in range(2) for q in range(10) for m in (0, 3, 8)),
    "charge-batches": op(CHARGE_CREATE, 0, real(-2), real(1), real(1))
    + b"".join(op(CHARGE_BATCH, 0, bytes([flags, q + 1, mask]), real("pi/2"), grid(-2, -2, 0.5, 0.5, 9, 9),
                  bytes([0, 0, 0]))
               for flags in (0, 2) for q in range(3) for mask in (0, 1))
    + b"".join(op(CHARGE_BATCH, 0, bytes([flags, q + 1, 0]), real(0.5), bytes([2]),
                  real(3), real(0), real(4), real(0), real(0), real(1), bytes([0, 0]))
               for flags in (1, 3) for q in (3, 4)),
    "complete-fields": op(COMPLETE_CREATE, 0, real(1), real(1), real(1))
    + b"".join(op(COMPLETE_QUERY, 0, bytes([k]), real(0.5), real(3), real(0), real(4)) for k in range(5))
    + b"".join(op(COMPLETE_QUERY, 0, bytes([k]), real(0), real("-0"), real(0), real(0)) for k in range(5))
    + b"".join(op(COMPLETE_GRID, 0, bytes([flags]), real(0.25), grid(-4, -4, 0.5, 0.5, 16, 16), bytes([0, 0]))
               for flags in range(4))
    + op(COMPLETE_GRID, 0, bytes([1]), real(0), grid(-1, -1, 1, 1, 3, 3), bytes([1, 0]))
    + op(COMPLETE_CREATE, 1, real("1e-8"), real(1), real(-1))
    + op(COMPLETE_QUERY, 1, bytes([2]), real(1e8), real(1e160), real(0), real(1))
    + op(DIPOLE_LINES, 0, bytes([0]), real(0.5), grid(-4, -4, 0.5, 0.5, 16, 16), real(0.1), bytes([4]), real(0.5))
    + op(LINES_READ, 0) + op(DIPOLE_LINES, 0, bytes([0]), real(0.5), grid(-4, -4, 0.5, 0.5, 1, 16), real(0.1),
                             bytes([4]), real(0.5)) + op(LINES_READ, 0),
    "retarded-charge": op(RETARDED_CREATE, 0, real(1), real(0.5), real(1), real(1))
    + op(RETARDED_CREATE, 1, real(1), real(1), real(1), real(1))
    + b"".join(op(RETARDED_QUERY, 0, bytes([k]), real(0.5), real(3), real(0), real(4)) for k in range(4))
    + b"".join(op(RETARDED_GRID, 0, bytes([flags]), real(0.25), grid(-2, -2, 0.25, 0.25, 16, 16), bytes([0, 0]))
               for flags in range(4))
    + op(CHARGE_LINES, 0, bytes([1]), real(0), real(-4), real(-4), real(4), real(4), bytes([4]), real(0.25),
         real(0.0072), bytes([4]))
    + op(LINES_READ, 1) + op(LINES_DESTROY, 1) + op(RETARDED_DESTROY, 0),
    "grid-null-arguments": b"".join(op(GRID_NULL_ARG, k % 2, bytes([k])) for k in range(38)),
}


def main():
    out = pathlib.Path(__file__).resolve().parent / "corpus" / "capi"
    out.mkdir(parents=True, exist_ok=True)
    for name, data in SEEDS.items():
        (out / f"seed-{name}").write_bytes(data)
        print(f"{name}: {len(data)} bytes")


if __name__ == "__main__":
    main()
