#!/usr/bin/env python3
"""Dipole quantities over a 512 x 512 grid of the XZ plane (E (x, z), B y, the normalised E (x, z)
and the intensity), as a careful NumPy user would write them: whole-array operations in the
library's formula order, every operation in place (out=) into arrays allocated once and reused
frame after frame, the grid's coordinates made once.

Beside the other quantities, two versions of E are timed:
  - fieldGrid/electricXZ: every frame evaluates the field from the coordinates, as the library's
    batch does;
  - fieldGrid/electricXZ (amplitude kept): the time-independent amplitude is kept from the first
    frame, so a frame is only the phase factor and two products. The library recomputes the
    amplitude in every call; this row shows what a NumPy user who caches it pays per frame.

Before anything is timed each is checked against the library's own grid, read through its C
interface (velora_em_field_grid in LIB): bit for bit where NumPy's cosine rounds as the C
library's does, and the number of values that differ, with their largest difference in units in
the last place, is reported.

Usage: field_grid.py LIB OUT_JSON   (appends its rows to OUT_JSON when it exists)
"""
import ctypes
import json
import os
import sys
import time

import numpy as np

# The frame of bench/native/FieldGridFrame.h.
SPEED, OMEGA, P0 = 1.5, 2.0, 1.0
TIME = 1.25
ORIGIN, STEP, SIDE = -8.0, 0.03125, 512


class PlaneGrid(ctypes.Structure):
    _fields_ = [("origin_x", ctypes.c_double), ("origin_y", ctypes.c_double),
                ("spacing_x", ctypes.c_double), ("spacing_y", ctypes.c_double),
                ("columns", ctypes.c_uint32), ("rows", ctypes.c_uint32)]


def library_grid(lib_path, t, quantity=0, mask=0b101):
    """The library's selected components of `quantity` at time t, one (SIDE, SIDE) array each."""
    lib = ctypes.CDLL(lib_path)
    field = ctypes.c_void_p()
    if lib.velora_em_field_create(ctypes.c_double(OMEGA), ctypes.c_double(SPEED), ctypes.c_double(P0),
                                  ctypes.byref(field)) != 0:
        raise SystemExit("velora_em_field_create failed")
    count = bin(mask).count("1")
    out = np.empty(count * SIDE * SIDE)
    written = ctypes.c_size_t()
    grid = PlaneGrid(ORIGIN, ORIGIN, STEP, STEP, SIDE, SIDE)
    status = lib.velora_em_field_grid(field, ctypes.c_int32(quantity), ctypes.c_uint32(mask), ctypes.c_double(t),
                                      ctypes.c_int32(0), ctypes.c_double(0.0), ctypes.byref(grid),
                                      ctypes.c_uint32(0), ctypes.c_uint32(SIDE),
                                      out.ctypes.data_as(ctypes.POINTER(ctypes.c_double)),
                                      ctypes.c_size_t(out.size), ctypes.byref(written))
    lib.velora_em_field_destroy(field)
    if status != 0 or written.value != SIDE * SIDE:
        raise SystemExit(f"velora_em_field_grid failed with status {status}")
    values = out.reshape(SIDE, SIDE, count)
    return tuple(values[:, :, c].copy() for c in range(count))


class Frame:
    """Coordinates and every intermediate array, made once."""

    def __init__(self):
        coords = ORIGIN + np.arange(SIDE, dtype=np.float64) * STEP
        self.x = np.broadcast_to(coords[np.newaxis, :], (SIDE, SIDE)).copy()  # column i
        self.z = np.broadcast_to(coords[:, np.newaxis], (SIDE, SIDE)).copy()  # row j
        shape = (SIDE, SIDE)
        self.xx, self.r2, self.r, self.k, self.f = (np.empty(shape) for _ in range(5))
        self.ax, self.az = np.empty(shape), np.empty(shape)
        self.ex, self.ez = np.empty(shape), np.empty(shape)
        self.origin = None

    def amplitude(self):
        """(x, z) of the electric amplitude at (x, 0, z): r² = (z·z + 0) + x·x, r = √r²,
        k = ((ω·ω)·p0) / ((c·c)·(r·r²)), then (−(x·z))·k and (0 + x·x)·k; zero where r = 0.
        Adding the zero y·y changes no value, so it is left out."""
        np.multiply(self.x, self.x, out=self.xx)
        np.multiply(self.z, self.z, out=self.r2)
        np.add(self.r2, self.xx, out=self.r2)
        np.sqrt(self.r2, out=self.r)
        np.multiply(self.r, self.r2, out=self.k)
        np.multiply(SPEED * SPEED, self.k, out=self.k)
        with np.errstate(divide="ignore"):
            np.divide((OMEGA * OMEGA) * P0, self.k, out=self.k)
        np.multiply(self.x, self.z, out=self.ax)
        np.negative(self.ax, out=self.ax)
        with np.errstate(invalid="ignore"):
            np.multiply(self.ax, self.k, out=self.ax)
            np.multiply(self.xx, self.k, out=self.az)
        if self.origin is None:
            self.origin = self.r == 0.0
        np.copyto(self.ax, 0.0, where=self.origin)
        np.copyto(self.az, 0.0, where=self.origin)

    def phase(self, t):
        """f = cos((t − √((0 + z·z) + x·x)/c)·ω); the distance is the amplitude's r."""
        np.divide(self.r, SPEED, out=self.f)
        np.subtract(t, self.f, out=self.f)
        np.multiply(self.f, OMEGA, out=self.f)
        np.cos(self.f, out=self.f)

    def field(self):
        np.multiply(self.ax, self.f, out=self.ex)
        np.multiply(self.az, self.f, out=self.ez)

    def full_frame(self, t):
        self.amplitude()
        self.phase(t)
        self.field()

    def kept_frame(self, t):
        self.phase(t)
        self.field()

    def squared_factor(self):
        """x·x, r² = (z·z + 0) + x·x and k = ((ω·ω)·p0) / ((c·c)·r²), the factor of B and the intensity."""
        np.multiply(self.x, self.x, out=self.xx)
        np.multiply(self.z, self.z, out=self.r2)
        np.add(self.r2, self.xx, out=self.r2)
        np.multiply(SPEED * SPEED, self.r2, out=self.k)
        with np.errstate(divide="ignore"):
            np.divide((OMEGA * OMEGA) * P0, self.k, out=self.k)

    def magnetic_frame(self, t):
        """B_y = ((−x)·k)·f; zero where r = 0."""
        self.squared_factor()
        with np.errstate(invalid="ignore"):
            np.negative(self.x, out=self.ax)
            np.multiply(self.ax, self.k, out=self.ax)
        if self.origin is None:
            self.origin = self.r2 == 0.0
        np.copyto(self.ax, 0.0, where=self.origin)
        np.sqrt(self.r2, out=self.r)
        self.phase(t)
        np.multiply(self.ax, self.f, out=self.ex)

    def normalized_frame(self, t):
        """(−(z·x)/r²)·f and ((x·x + 0)/r²)·f: the electric direction pattern, no test for r = 0."""
        np.multiply(self.x, self.x, out=self.xx)
        np.multiply(self.z, self.z, out=self.r2)
        np.add(self.r2, self.xx, out=self.r2)
        np.sqrt(self.r2, out=self.r)
        self.phase(t)
        np.multiply(self.z, self.x, out=self.ax)
        np.negative(self.ax, out=self.ax)
        with np.errstate(divide="ignore", invalid="ignore"):
            np.divide(self.ax, self.r2, out=self.ax)
            np.divide(self.xx, self.r2, out=self.az)
        np.multiply(self.ax, self.f, out=self.ex)
        np.multiply(self.az, self.f, out=self.ez)

    def intensity_frame(self, t):
        """((0 + x·x)·(k·k))·0.5; no time, no test for r = 0."""
        self.squared_factor()
        with np.errstate(invalid="ignore"):
            np.multiply(self.k, self.k, out=self.k)
            np.multiply(self.xx, self.k, out=self.ex)
        np.multiply(self.ex, 0.5, out=self.ex)


def ulps(a, b):
    ia = a.view(np.int64)
    ib = b.view(np.int64)
    return np.abs(ia - ib)


# Each peer: its frame, the library quantity and components it stands for, and the arrays it fills.
PEERS = (
    ("fieldGrid/electricXZ", "full_frame", 0, 0b101, ("ex", "ez")),
    ("fieldGrid/magneticY", "magnetic_frame", 1, 0b010, ("ex",)),
    ("fieldGrid/normalizedElectricXZ", "normalized_frame", 2, 0b101, ("ex", "ez")),
    ("fieldGrid/intensity", "intensity_frame", 6, 0b1, ("ex",)),
)


def check(lib_path):
    report = {}
    for path, frame_name, quantity, mask, arrays in PEERS:
        frame = Frame()
        getattr(frame, frame_name)(TIME)
        theirs_all = library_grid(lib_path, TIME, quantity, mask)
        for name, theirs in zip(arrays, theirs_all):
            mine = getattr(frame, name)
            same = (mine.view(np.int64) == theirs.view(np.int64)) | (np.isnan(mine) & np.isnan(theirs))
            differing = int(np.count_nonzero(~same))
            worst = int(ulps(mine, theirs)[~same].max()) if differing else 0
            if worst > 4:
                raise SystemExit(f"NumPy's {path} {name} differs from the library's by {worst} units in the last place")
            report[f"{path}:{name}_values_differing"] = differing
            report[f"{path}:{name}_worst_ulps"] = worst
    return report


def time_frames(run, repetitions=15, min_seconds=0.3):
    """Median seconds per frame; frames at successive times, as an animation draws them."""
    t = TIME
    run(t)
    loops = 1
    while True:
        start = time.perf_counter()
        for _ in range(loops):
            t += 1e-3
            run(t)
        elapsed = time.perf_counter() - start
        if elapsed >= min_seconds / repetitions:
            break
        loops *= 2
    per_frame = [elapsed / loops]
    for _ in range(repetitions - 1):
        start = time.perf_counter()
        for _ in range(loops):
            t += 1e-3
            run(t)
        per_frame.append((time.perf_counter() - start) / loops)
    return float(np.median(per_frame))


def main():
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    lib_path, out_path = sys.argv[1], sys.argv[2]
    checks = check(lib_path)
    print(f"numpy fieldGrid check against the library: {checks}", file=sys.stderr)
    n = SIDE * SIDE
    results = []
    runs = [(path, frame_name) for path, frame_name, *_ in PEERS]
    runs.insert(1, ("fieldGrid/electricXZ (amplitude kept)", "kept_frame"))
    for path, frame_name in runs:
        frame = Frame()
        frame.full_frame(TIME)
        seconds = time_frames(getattr(frame, frame_name))
        results.append({"path": path, "n": n, "samples": n, "seconds": seconds})
        print(f"numpy {path}/{n}: {seconds * 1e9 / n:.2f} ns per point", file=sys.stderr)

    data = {"info": {}, "checks": [], "results": []}
    if os.path.exists(out_path):
        with open(out_path) as f:
            data = json.load(f)
    if "numpy" not in data.get("info", {}):
        umath = np.core._multiarray_umath
        data["info"] = {
            "numpy": np.__version__,
            "python": sys.version.split()[0],
            "simd_baseline": list(umath.__cpu_baseline__),
            "simd_dispatch": [f for f in umath.__cpu_dispatch__ if umath.__cpu_features__.get(f)],
        }
    data.setdefault("checks", []).append({"file": "fieldGrid", **checks})
    data.setdefault("results", []).extend(results)
    with open(out_path, "w") as f:
        json.dump(data, f, indent=1)


if __name__ == "__main__":
    main()
