#!/usr/bin/env python3
"""The complete dipole's electric field lines over its magnetic field B_y, in the XZ plane.

Usage: field_lines.py [OUT.png] [--t T]

The map is one grid call (B_y at 801 x 801 points); the lines are the level lines of the field's
stream function, contoured by the library. Near the dipole the field grows as 1/r^3, so the colours
follow sign(B)*|B|^(1/3) to show the waves far out as well as the near field.
"""
import argparse

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402

import velora  # noqa: E402


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("out", nargs="?", default="field_lines.png")
    parser.add_argument("--t", type=float, default=0.3, help="time, in periods")
    args = parser.parse_args()

    omega, c = 2.0 * np.pi, 1.0  # one period per unit of time, wavelength 1
    field = velora.CompleteDipoleField(velora.WaveData(speed=c, circular_frequency=omega))
    t = args.t
    half, n = 2.5, 801
    grid = velora.PlaneGrid(origin=(-half, -half), spacing=(2 * half / (n - 1), 2 * half / (n - 1)), columns=n,
                            rows=n)
    b = field.grid(velora.CompleteDipoleQuantity.magnetic_field, t, grid, components="y")
    shown = np.cbrt(b)
    limit = np.nanpercentile(np.abs(shown), 99)

    # Equal steps of the stream function carry equal flux; far out it stays below omega/c, so this
    # step shows about 8 lines in every loop that leaves the dipole.
    # The library holds a contouring to 2^21 cells x levels: 200 x 200 cells and 2 x 24 levels.
    contour_grid = velora.PlaneGrid(grid.origin, (2 * half / 200, 2 * half / 200), 201, 201)
    lines = velora.contour_dipole_field_lines(field, t, contour_grid, level_step=omega / c / 8, level_count=24,
                                              source_radius=0.08)

    fig, ax = plt.subplots(figsize=(7.5, 6.5), dpi=120)
    image = ax.imshow(shown, origin="lower", extent=(-half, half, -half, half), cmap="RdBu_r", vmin=-limit,
                      vmax=limit, interpolation="bilinear")
    for line in lines:
        ax.plot(line[:, 0], line[:, 1], color="black", linewidth=0.6)
    ax.plot([0, 0], [-0.05, 0.05], color="gold", linewidth=3)
    ax.set_xlim(-half, half)
    ax.set_ylim(-half, half)
    ax.set_aspect("equal")
    ax.set_xlabel("x (wavelengths)")
    ax.set_ylabel("z (wavelengths)")
    ax.set_title(f"Complete dipole field at t = {t:g} T: E lines over B_y")
    fig.colorbar(image, ax=ax, label="sign(B_y)·|B_y|^(1/3)", shrink=0.85)
    fig.tight_layout()
    fig.savefig(args.out)
    print(f"{args.out}: {len(lines)} field lines over a {n} x {n} B map")


if __name__ == "__main__":
    main()
