#!/usr/bin/env python3
"""An animation of the complete dipole's field computed by Dask: frames of |E| in the XZ plane
over one period, chunked by frames and rows, written to a Zarr store and then to PNG frames.

Usage: animation.py [OUT_DIR] [--frames N] [--size PIXELS] [--workers W]

With --workers W > 0 the frames are computed on a distributed.LocalCluster of W worker processes;
with 0, by Dask's threads in this process. OUT_DIR gets frames.zarr and frame-NNN.png.
"""
import argparse
import os

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402
import zarr  # noqa: E402

import velora  # noqa: E402
import velora.dask as vd  # noqa: E402


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("out", nargs="?", default="animation")
    parser.add_argument("--frames", type=int, default=24)
    parser.add_argument("--size", type=int, default=512)
    parser.add_argument("--workers", type=int, default=2)
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)

    omega = 2.0 * np.pi
    field = velora.CompleteDipoleField(velora.WaveData(speed=1.0, circular_frequency=omega))
    half, n = 3.0, args.size
    grid = velora.PlaneGrid(origin=(-half, -half), spacing=(2 * half / n, 2 * half / n), columns=n, rows=n)
    times = np.arange(args.frames) / args.frames  # one period
    frames = vd.plane_frames(field, velora.CompleteDipoleQuantity.electric_field, times, grid, components="xz",
                             frames_per_chunk=2, rows_per_chunk=max(1, n // 4), dtype=np.float32)
    # |E| per pixel, still lazy: each chunk is reduced where it was computed.
    magnitude = np.hypot(frames[..., 0], frames[..., 1])

    store = os.path.join(args.out, "frames.zarr")
    client = None
    if args.workers > 0:
        from distributed import Client, LocalCluster

        client = Client(LocalCluster(n_workers=args.workers, threads_per_worker=1, processes=True,
                                     dashboard_address=None))
    try:
        vd.to_zarr(magnitude, store, attrs={"field": repr(field), "grid": repr(grid), "times": times.tolist(),
                                             "quantity": "|E| in the XZ plane"})
    finally:
        if client is not None:
            client.close()
            client.cluster.close()

    stored = zarr.open(store, mode="r")
    # One colour scale for every frame; a cube root shows the near field and the waves at once.
    scale = np.cbrt(np.nanpercentile(stored[0], 99.5))
    for i in range(stored.shape[0]):
        plt.imsave(os.path.join(args.out, f"frame-{i:03d}.png"), np.cbrt(stored[i]), origin="lower", cmap="magma",
                   vmin=0.0, vmax=scale)
    # A contact sheet of eight frames across the period, for a page that cannot play the frames.
    picks = np.linspace(0, stored.shape[0] - 1, min(8, stored.shape[0])).round().astype(int)
    fig, axes = plt.subplots(2, (len(picks) + 1) // 2, figsize=(12, 6.9), dpi=100, squeeze=False)
    for ax in axes.flat:
        ax.axis("off")
    for ax, i in zip(axes.flat, picks):
        ax.imshow(np.cbrt(stored[i]), origin="lower", cmap="magma", vmin=0.0, vmax=scale,
                  extent=(-half, half, -half, half))
        ax.set_title(f"t = {times[i]:.3f} T", fontsize=10)
    fig.suptitle("|E| of the complete dipole in the XZ plane over one period (Dask to Zarr to PNG)")
    fig.tight_layout()
    fig.savefig(os.path.join(args.out, "sheet.png"))
    plt.close(fig)
    print(f"{store}: {stored.shape} {stored.dtype}, chunks {stored.chunks}; {stored.shape[0]} PNG frames in {args.out}")


if __name__ == "__main__":
    main()
