#!/usr/bin/env python3
"""The amplitude map of calculateFieldAmplitudes as a careful NumPy user would write it.

Whole-array operations only, no Python loop over points: the line quarter from np.cos/np.sin of
k·step, the electric and magnetic amplitudes in the library's formula order, the mirroring into four
quarters by reversed slices, and the rings around the z axis from one table of cosines and sines.
It produces the same six lists as the library's facade.

What is timed is the XZ maps of a frame (the library's benchmark gives it a few ring copies), as
fast as NumPy makes them: every ufunc writes into a preallocated array with out=, the mirrored
quarters straight into slices of the result arrays, and the outputs and temporaries are allocated
once per frame size and reused from call to call, as the library's facade reuses its lists. So
no call allocates or first-touches memory.

Before anything is timed, the result is checked against the library's own maps, written by
velora_bench_dump into DUMP_DIR:
  - every list has the library's shape;
  - fed the library's line quarter, the three XZ lists equal the library's bit for bit (the
    formulas and mirrors round the same in both);
  - the line quarter and the rings, which NumPy makes from cosines and sines of k·step where the
    library turns a running vector step by step, agree within 1e-12 relative to the list's
    magnitude, or within a few units of rounding per step where the running rotation has taken
    more steps than 1e-12 covers (its rounding accumulates along the arc by design).
The XZ amplitudes of NumPy's own line are not compared value by value: where the equal-intensity
line nears the origin, x is the small difference R + R·cos θ, and the two lines' rounding there is
amplified by the formulas, not a difference between the two computations.

Usage: amplitude_map.py DUMP_DIR OUT_JSON N...
"""
import glob
import json
import os
import struct
import sys
import time

import numpy as np

PI = 3.141592653589793
TWO_PI = 6.283185307179586


class Frame:
    def __init__(self, surface, n, copies, speed, omega, p0, parameter, height):
        self.surface, self.n, self.copies = surface, n, copies
        self.speed, self.omega, self.p0 = speed, omega, p0
        self.parameter, self.height = parameter, height

    def radius(self):
        c, w = self.speed, self.omega
        if self.surface == "phase":
            return c * self.parameter
        return ((self.p0 * w) * w) / (np.sqrt(self.parameter * 2.0) * ((c * 2.0) * c))

    def sections(self):
        h = self.height
        if self.surface == "phase":
            r = self.radius()
            return [(np.sqrt(r * r - h * h) if abs(h) < r else 0.0, h)]
        radius = self.radius()
        d = radius * radius - h * h
        if d < 0.0:
            return [(0.0, h), (0.0, h)]
        s = np.sqrt(d)
        return [(radius - s, h), (radius + s, h)]


def line_quarter(frame):
    """The quarter as n + 1 points (x, z), the angle formed afresh for every point."""
    n = frame.n
    k = np.arange(n + 1, dtype=np.float64)
    if frame.surface == "phase":
        angles = k * (PI / (2.0 * n)) if n else k
        r = frame.radius()
        return r * np.cos(angles), r * np.sin(angles)
    angles = k * (PI / n) if n else k
    radius = frame.radius()
    return radius + radius * np.cos(angles), radius * np.sin(angles)


def amplitudes(frame, x, z):
    """Electric (x, z) and magnetic y amplitudes at the points (x, 0, z); zero at the origin."""
    num = (frame.omega * frame.omega) * frame.p0
    cc = frame.speed * frame.speed
    xx = x * x
    r2 = z * z
    r2 += xx
    r = np.sqrt(r2)
    with np.errstate(divide="ignore", invalid="ignore"):
        k_e = num / (cc * (r * r2))
        k_b = num / (cc * r2)
    ex = -(x * z)
    ex *= k_e
    ez = xx * k_e
    by = -x
    by *= k_b
    at_origin = r2 == 0.0
    if at_origin.any():
        ex[at_origin] = 0.0
        ez[at_origin] = 0.0
        by[at_origin] = 0.0
    return ex, ez, by


def xz_maps(frame, x, z):
    ex, ez, by = amplitudes(frame, x, z)
    m = x.shape[0]
    # Electric: the z-axis reflection flips x twice over, so quarter 3 repeats quarter 1.
    electric = np.empty((4 * m, 2))
    electric[:m, 0] = ex
    electric[:m, 1] = ez
    electric[m:2 * m, 0] = -ex[::-1]
    electric[m:2 * m, 1] = ez[::-1]
    electric[2 * m:3 * m] = electric[:m]
    electric[3 * m:] = electric[m:2 * m]
    # Magnetic: sign flips with x, unchanged with z.
    magnetic = np.empty(4 * m)
    magnetic[:m] = by
    magnetic[m:2 * m] = -by[::-1]
    magnetic[2 * m:3 * m] = -by
    magnetic[3 * m:] = by[::-1]
    # Origin points: (x, z), (−x, z) reversed, (−x, −z), (x, −z) reversed.
    origins = np.empty((4 * m, 2))
    origins[:m, 0] = x
    origins[:m, 1] = z
    origins[m:2 * m, 0] = -x[::-1]
    origins[m:2 * m, 1] = z[::-1]
    origins[2 * m:3 * m, 0] = -x
    origins[2 * m:3 * m, 1] = -z
    origins[3 * m:, 0] = x[::-1]
    origins[3 * m:, 1] = -z[::-1]
    return electric, magnetic, origins


def rings(frame, z):
    """One ring of `copies` vectors per section point for the electric and magnetic amplitudes
    (their x, y components) and the origin points, when some sample reaches the plane."""
    copies = frame.copies
    if copies == 0 or not (z >= frame.height).any():
        empty = np.empty((0, 2))
        return empty, empty, empty
    angles = np.arange(copies, dtype=np.float64) * (TWO_PI / copies)
    cos, sin = np.cos(angles), np.sin(angles)
    num = (frame.omega * frame.omega) * frame.p0
    cc = frame.speed * frame.speed
    out = [np.empty((len(frame.sections()) * copies, 2)) for _ in range(3)]
    for i, (rho, h) in enumerate(frame.sections()):
        r2 = h * h + rho * rho
        if r2 == 0.0:
            vectors = [(0.0, 0.0), (0.0, 0.0), (rho, 0.0)]
        else:
            k_e = num / (cc * (np.sqrt(r2) * r2))
            k_b = num / (cc * r2)
            vectors = [(-(rho * h) * k_e, 0.0), (0.0, (-rho) * k_b), (rho, 0.0)]
        for ring, (vx, vy) in zip(out, vectors):
            part = ring[i * copies:(i + 1) * copies]
            part[:, 0] = vx * cos - vy * sin
            part[:, 1] = vx * sin + vy * cos
    return tuple(out)


def amplitude_map(frame):
    """The six lists of one frame."""
    x, z = line_quarter(frame)
    electric, magnetic, origins = xz_maps(frame, x, z)
    xy_electric, xy_magnetic, xy_origins = rings(frame, z)
    return electric, magnetic, origins, xy_electric, xy_magnetic, xy_origins


class XZFrame:
    """The XZ maps of one frame size, with every array allocated once and reused by each call."""

    def __init__(self, frame):
        self.frame = frame
        m = frame.n + 1
        self.m = m
        k = np.arange(m, dtype=np.float64)
        if frame.surface == "phase":
            angles = k * (PI / (2.0 * frame.n)) if frame.n else k
        else:
            angles = k * (PI / frame.n) if frame.n else k
        # The unit circle depends on the frame size alone: a frame loop of one size takes it once.
        self.cos, self.sin = np.cos(angles), np.sin(angles)
        self.radius = frame.radius()
        self.num = (frame.omega * frame.omega) * frame.p0
        self.cc = frame.speed * frame.speed
        t = lambda: np.empty(m)  # noqa: E731
        self.x, self.z, self.xx, self.r2, self.r, self.ke, self.kb, self.tmp = (t() for _ in range(8))
        self.at_origin = np.empty(m, dtype=bool)
        self.electric = np.empty((4 * m, 2))
        self.magnetic = np.empty(4 * m)
        self.origins = np.empty((4 * m, 2))

    def line(self):
        np.multiply(self.cos, self.radius, out=self.x)
        if self.frame.surface != "phase":
            np.add(self.x, self.radius, out=self.x)
        np.multiply(self.sin, self.radius, out=self.z)

    def maps(self, x, z):
        m = self.m
        xx, r2, r, ke, kb, tmp = self.xx, self.r2, self.r, self.ke, self.kb, self.tmp
        e, b, o = self.electric, self.magnetic, self.origins
        np.multiply(x, x, out=xx)
        np.multiply(z, z, out=r2)
        np.add(r2, xx, out=r2)
        np.sqrt(r2, out=r)
        with np.errstate(divide="ignore", invalid="ignore"):
            np.multiply(r, r2, out=ke)
            np.multiply(ke, self.cc, out=ke)
            np.divide(self.num, ke, out=ke)
            np.multiply(r2, self.cc, out=kb)
            np.divide(self.num, kb, out=kb)
        # Quarter 1 of each list, written into its place in the result.
        np.multiply(x, z, out=tmp)
        np.negative(tmp, out=tmp)
        np.multiply(tmp, ke, out=e[:m, 0])
        np.multiply(xx, ke, out=e[:m, 1])
        np.negative(x, out=tmp)
        np.multiply(tmp, kb, out=b[:m])
        np.equal(r2, 0.0, out=self.at_origin)
        if self.at_origin.any():
            e[:m][self.at_origin] = 0.0
            b[:m][self.at_origin] = 0.0
        # The mirrors: quarter 2 is quarter 1 reversed through the first map, quarters 3 and 4 the
        # first half reversed through the second. The electric x flips twice, so quarters 3 and 4
        # repeat 1 and 2 and are one contiguous copy. Column by column, so that every ufunc runs
        # one long inner loop.
        np.negative(e[m - 1::-1, 0], out=e[m:2 * m, 0])
        np.copyto(e[m:2 * m, 1], e[m - 1::-1, 1])
        np.copyto(e[2 * m:], e[:2 * m])
        np.negative(b[m - 1::-1], out=b[m:2 * m])
        np.negative(b[:m], out=b[2 * m:3 * m])
        np.copyto(b[3 * m:], b[m - 1::-1])
        np.copyto(o[:m, 0], x)
        np.copyto(o[:m, 1], z)
        np.negative(o[m - 1::-1, 0], out=o[m:2 * m, 0])
        np.copyto(o[m:2 * m, 1], o[m - 1::-1, 1])
        np.negative(o[:m], out=o[2 * m:3 * m])
        np.copyto(o[3 * m:, 0], o[m - 1::-1, 0])
        np.negative(o[m - 1::-1, 1], out=o[3 * m:, 1])
        return e, b, o

    def __call__(self):
        self.line()
        return self.maps(self.x, self.z)


# ---- Checking against the library ---------------------------------------------------------------

def read_dump(path):
    with open(path, "rb") as f:
        data = np.frombuffer(f.read(), dtype="<f8")
    header, pos = data[:8], 8
    arrays = []
    for _ in range(7):
        count = int(data[pos])
        pos += 1
        width = 1 if len(arrays) == 2 else 2  # the third array, xz magnetic, holds scalars
        values = data[pos:pos + count * width]
        pos += count * width
        arrays.append(values.reshape(count, 2) if width == 2 else values)
    surface = "phase" if header[0] == 0.0 else "intensity"
    frame = Frame(surface, int(header[1]), int(header[2]), *header[3:8])
    return frame, arrays[0], arrays[1:]


def tolerance(steps):
    """Allowed deviation, relative to a list's magnitude, between a list the library builds by its
    running rotation and the same list from cosines and sines of k·step: 1e-12, or a few units of
    rounding per rotation step where the running rotation has taken more steps than that covers."""
    return max(1e-12, 4.0 * (steps + 1) * np.finfo(np.float64).eps / 2.0)


def relative_error(mine, theirs):
    scale = np.abs(theirs).max() if theirs.size else 0.0
    if theirs.size == 0:
        return 0.0
    return float(np.abs(mine - theirs).max() / scale) if scale > 0 else float(np.abs(mine).max())


def check(path):
    frame, line, library = read_dump(path)
    if frame.copies != frame.n:
        raise SystemExit(f"{path}: expected as many ring copies as line steps")
    names = ["xz electric", "xz magnetic", "xz origins", "xy electric", "xy magnetic", "xy origins"]
    mine = amplitude_map(frame)
    for name, a, b in zip(names, mine, library):
        if a.shape != b.shape:
            raise SystemExit(f"{path}: {name} has shape {a.shape}, the library's {b.shape}")

    # Fed the library's own line, the XZ formulas and mirrors give the very same numbers, in the
    # plain version and in the timed one.
    same_line = xz_maps(frame, line[:, 0].copy(), line[:, 1].copy())
    timed = XZFrame(frame).maps(line[:, 0].copy(), line[:, 1].copy())
    for name, a, b, c in zip(names, same_line, library, timed):
        if not np.array_equal(a, b):
            raise SystemExit(f"{path}: {name} differs from the library on the library's own line")
        if not np.array_equal(c, b):
            raise SystemExit(f"{path}: {name} of the timed version differs from the library's")
    x, z = line_quarter(frame)
    careful = XZFrame(frame)
    careful.line()
    if not (np.array_equal(careful.x, x) and np.array_equal(careful.z, z)):
        raise SystemExit(f"{path}: the timed version's line differs from the plain one")

    # The line and the rings, made from cosines and sines, agree within the tolerance.
    allowed = tolerance(frame.n)
    x, z = line_quarter(frame)
    worst = {"line": relative_error(np.stack([x, z], axis=1), line)}
    for name, a, b in zip(names[3:], mine[3:], library[3:]):
        worst[name] = relative_error(a, b)
    for name, error in worst.items():
        if not error <= allowed:
            raise SystemExit(f"{path}: {name} deviates by {error:.3g} relative to its magnitude "
                             f"(allowed {allowed:.3g})")
    worst["allowed"] = allowed
    return frame, worst


# ---- Timing ---------------------------------------------------------------------------------------

def time_frame(call, min_seconds=0.2, repetitions=7):
    """Median over repetitions of the mean time per call, each repetition at least
    min_seconds / repetitions long."""
    call()  # warm-up: first touch of the reused arrays and NumPy's dispatch
    per_call = []
    loops = 1
    while True:
        start = time.perf_counter()
        for _ in range(loops):
            call()
        elapsed = time.perf_counter() - start
        if elapsed >= min_seconds / repetitions:
            break
        loops *= 2
    per_call.append(elapsed / loops)
    for _ in range(repetitions - 1):
        start = time.perf_counter()
        for _ in range(loops):
            call()
        per_call.append((time.perf_counter() - start) / loops)
    return float(np.median(per_call))


def main():
    if len(sys.argv) < 4:
        raise SystemExit(__doc__)
    dump_dir, out_path, sizes = sys.argv[1], sys.argv[2], [int(a) for a in sys.argv[3:]]
    dumps = sorted(glob.glob(os.path.join(dump_dir, "*.bin")))
    if not dumps:
        raise SystemExit(f"no library maps in {dump_dir}; run velora_bench_dump first")
    checks = []
    frames = {}
    for path in dumps:
        frame, worst = check(path)
        checks.append({"file": os.path.basename(path), "worst_relative_error": worst})
        frames[frame.surface] = frame
    results = []
    for surface in ("phase", "intensity"):
        base = frames[surface]
        for n in sizes:
            frame = Frame(surface, n, n, base.speed, base.omega, base.p0, base.parameter, base.height)
            seconds = time_frame(XZFrame(frame))
            results.append({"path": f"amplitudeMapXZ/{surface}", "n": n, "samples": n + 1, "seconds": seconds})
            print(f"numpy amplitudeMapXZ/{surface}/{n}: {seconds * 1e9 / (n + 1):.1f} ns per line point",
                  file=sys.stderr)
    umath = np.core._multiarray_umath
    info = {
        "numpy": np.__version__,
        "python": sys.version.split()[0],
        "simd_baseline": list(umath.__cpu_baseline__),
        "simd_dispatch": [f for f in umath.__cpu_dispatch__ if umath.__cpu_features__.get(f)],
    }
    with open(out_path, "w") as f:
        json.dump({"info": info, "checks": checks, "results": results}, f, indent=1)


if __name__ == "__main__":
    main()
