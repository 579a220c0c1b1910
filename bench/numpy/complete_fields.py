#!/usr/bin/env python3
"""The complete fields over whole grids as a careful NumPy user would write them.

The complete dipole's electric field on the benchmark's 512 x 512 grid and the moving charge's
exact (Lienard-Wiechert) electric field on its 256 x 256 grid, both in the XZ plane. Whole-array
operations only, every intermediate in a buffer allocated once and reused (ufuncs with out=), the
grid coordinates made once. The retarded time is solved by a fixed number of Newton steps from the
same start as the library's (one fixed-point step from the present distance): the count is the
smallest that reaches the library's own solution on this grid, found before timing.

Before anything is timed both grids are checked against the library's, written by
`velora_bench_complete --dump DUMP_DIR`: every value within 1e-12 relative to the size of its
vector (the two differ only in the order of a few sums).

Usage: complete_fields.py DUMP_DIR OUT_JSON
"""
import json
import os
import statistics
import sys
import time

import numpy as np

REPEATS = 15


def coordinates(grid):
    cols, rows = grid["columns"], grid["rows"]
    x = grid["origin"][0] + np.arange(cols, dtype=np.float64) * grid["spacing"][0]
    z = grid["origin"][1] + np.arange(rows, dtype=np.float64) * grid["spacing"][1]
    return np.broadcast_to(x, (rows, cols)).copy(), np.broadcast_to(z[:, None], (rows, cols)).copy()


class Dipole:
    """E_x, E_z of the complete dipole: (quasi-static + induction) times the shared angular shape,
    plus the radiation term."""

    def __init__(self, p, x, z):
        self.c, self.w, self.p0, self.t = p["speed"], p["omega"], p["p0"], p["t"]
        self.x, self.z = x, z
        self.xz = x * z
        self.xx = x * x
        zz = z * z
        self.r2 = zz + self.xx
        self.shape_z = 2.0 * zz - self.xx
        # Geometry that does not change with t is made once, as a caller animating t would.
        self.r = np.sqrt(self.r2)
        self.r4 = self.r2 * self.r2
        self.r5 = self.r4 * self.r
        self.rad = ((self.w * self.w) * self.p0) / ((self.c * self.c) * (self.r * self.r2))
        shape = x.shape
        self.phase, self.cos, self.sin, self.a, self.b = (np.empty(shape) for _ in range(5))
        self.ex, self.ez = np.empty(shape), np.empty(shape)

    def run(self):
        c, w, p0 = self.c, self.w, self.p0
        np.divide(self.r, -c, out=self.phase)
        self.phase += self.t
        self.phase *= w
        np.cos(self.phase, out=self.cos)
        np.sin(self.phase, out=self.sin)
        # a = p/r^5 + pdot/(c r^4), b = radiation factor * cos
        np.multiply(self.cos, p0, out=self.a)
        self.a /= self.r5
        np.multiply(self.sin, -(w * p0) / c, out=self.b)
        self.b /= self.r4
        self.a += self.b
        np.multiply(self.rad, self.cos, out=self.b)
        np.multiply(self.xz, 3.0, out=self.ex)
        self.ex *= self.a
        self.ez[...] = self.xz
        self.ez *= self.b
        self.ex -= self.ez
        np.multiply(self.shape_z, self.a, out=self.ez)
        np.multiply(self.xx, self.b, out=self.a)
        self.ez += self.a
        return self.ex, self.ez


class Charge:
    """E_x, E_z of the charge, Newton steps of the retarded-time equation then the velocity and
    acceleration fields."""

    def __init__(self, p, x, z, steps):
        self.q, self.A, self.w, self.c, self.t = p["q"], p["A"], p["omega"], p["speed"], p["t"]
        self.x, self.z, self.xx = x, z, x * x
        self.steps = steps
        shape = x.shape
        (self.tau, self.ph, self.cs, self.sn, self.dz, self.d, self.g, self.s,
         self.k, self.tmp) = (np.empty(shape) for _ in range(10))
        self.ex, self.ez = np.empty(shape), np.empty(shape)

    def distance(self, tau):
        np.multiply(tau, self.w, out=self.ph)
        np.cos(self.ph, out=self.cs)
        np.multiply(self.cs, -self.A, out=self.dz)
        self.dz += self.z
        np.multiply(self.dz, self.dz, out=self.d)
        self.d += self.xx
        np.sqrt(self.d, out=self.d)

    def run(self):
        A, w, c, t = self.A, self.w, self.c, self.t
        zc = np.cos(w * t) * A
        np.subtract(self.z, zc, out=self.dz)
        np.multiply(self.dz, self.dz, out=self.d)
        self.d += self.xx
        np.sqrt(self.d, out=self.d)
        np.divide(self.d, -c, out=self.tau)
        self.tau += t
        for _ in range(self.steps):
            self.distance(self.tau)
            np.sin(self.ph, out=self.sn)
            # g = (t - tau) - d/c ; g' = -1 + (dz/d) * (v/c), v = -A w sin
            np.subtract(t, self.tau, out=self.g)
            np.divide(self.d, c, out=self.tmp)
            self.g -= self.tmp
            np.divide(self.dz, self.d, out=self.s)
            self.s *= -(A * w) / c
            self.s *= self.sn
            self.s -= 1.0
            self.g /= self.s
            self.tau -= self.g
        self.distance(self.tau)
        np.sin(self.ph, out=self.sn)
        q = self.q
        # n = (x, dz)/d, beta = -A w sin/c, betadot = -A w^2 cos/c, kappa = 1 - n_z beta
        beta, bdot, nx, nz, kappa = self.sn, self.cs, self.g, self.s, self.k
        beta *= -(A * w) / c
        bdot *= -(A * w * w) / c
        np.divide(self.x, self.d, out=nx)
        np.divide(self.dz, self.d, out=nz)
        np.multiply(nz, beta, out=kappa)
        np.subtract(1.0, kappa, out=kappa)
        k3 = self.tmp
        np.multiply(kappa, kappa, out=k3)
        k3 *= kappa
        # velocity factor q (1 - beta^2)/(k3 d^2) -> ex (scratch), acceleration factor q/(c k3 d) -> ez (scratch)
        vel, acc = self.ex, self.ez
        np.multiply(beta, beta, out=vel)
        np.subtract(1.0, vel, out=vel)
        vel *= q
        np.multiply(k3, self.d, out=acc)
        acc *= c
        np.divide(q, acc, out=acc)
        vel /= k3
        vel /= self.d
        vel /= self.d
        # E = (n - beta) vel + [(n - beta)(n . betadot) - betadot kappa] acc
        nd = self.dz  # n_z betadot
        np.multiply(nz, bdot, out=nd)
        nd *= acc
        nd += vel  # common factor of (n - beta)
        bdot *= kappa
        bdot *= acc
        nz -= beta
        np.multiply(nz, nd, out=self.ez)
        self.ez -= bdot
        np.multiply(nx, nd, out=self.ex)
        return self.ex, self.ez


def check(name, ex, ez, library):
    size = np.hypot(library[..., 0], library[..., 1])
    worst = max(np.max(np.abs(ex - library[..., 0]) / size), np.max(np.abs(ez - library[..., 1]) / size))
    if not worst <= 1e-12:
        sys.exit(f"{name}: NumPy differs from the library by {worst:.3g} relative")
    return worst


def timed(run):
    run()
    times = []
    for _ in range(REPEATS):
        start = time.perf_counter()
        run()
        times.append(time.perf_counter() - start)
    return statistics.median(times)


def main():
    dump, out = sys.argv[1], sys.argv[2]
    with open(os.path.join(dump, "params.json")) as f:
        params = json.load(f)
    results = []

    p = params["dipole"]
    g = p["grid"]
    library = np.fromfile(os.path.join(dump, "dipole_e.bin")).reshape(g["rows"], g["columns"], 2)
    dipole = Dipole(p, *coordinates(g))
    worst = check("dipole", *dipole.run(), library)
    results.append({"path": "complete/dipoleE/512x512", "points": g["rows"] * g["columns"],
                    "seconds": timed(dipole.run), "worst_relative_difference": worst})

    p = params["charge"]
    g = p["grid"]
    library = np.fromfile(os.path.join(dump, "charge_e.bin")).reshape(g["rows"], g["columns"], 2)
    x, z = coordinates(g)
    steps = next(n for n in range(1, 64) if agrees(Charge(p, x, z, n), library))
    charge = Charge(p, x, z, steps)
    worst = check("charge", *charge.run(), library)
    results.append({"path": "complete/chargeE/256x256", "points": g["rows"] * g["columns"],
                    "seconds": timed(charge.run), "newton_steps": steps, "worst_relative_difference": worst})

    info = {"numpy": np.__version__, "python": sys.version.split()[0]}
    with open(out, "w") as f:
        json.dump({"info": info, "results": results}, f, indent=1)


def agrees(model, library):
    ex, ez = model.run()
    size = np.hypot(library[..., 0], library[..., 1])
    return max(np.max(np.abs(ex - library[..., 0]) / size), np.max(np.abs(ez - library[..., 1]) / size)) <= 1e-12


if __name__ == "__main__":
    main()
