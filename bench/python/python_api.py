#!/usr/bin/env python3
"""The Python package's benchmarks, run by `make bench` (bench/run.sh):

  - grids through Python (into a reused out= array) against the same C++ batch timed in C++ (the
    test build's reference module), per point, at 512 x 512;
  - a scalar point query against an empty pybind11 call of the same arity;
  - an array point query of 10^6 points against the grid of the same points;
  - velora.dask on a LocalCluster: 16 frames of 4096 x 4096 of the complete dipole's E, 4 worker
    processes against 1, with every chunk's bytes compared (CRC-32 per chunk);
  - the Python API against the careful NumPy peers of bench/numpy/ on their own work and sizes,
    read from their result files, after checking the Python results against the library's dumps.

Usage: python_api.py MAPS_DIR COMPLETE_DUMP_DIR NUMPY_JSON COMPLETE_NUMPY_JSON OUT_JSON
                     [--single | --parallel] [--quick]
(run.sh runs the single-threaded rows (--single) pinned to one core, and the threaded and Dask
rows (--parallel) apart, unpinned.)
"""
import glob
import json
import os
import statistics
import sys
import time
import timeit
import zlib

import numpy as np

import _velora_reference as ref
import velora


def median_seconds(call, repeats=9, min_seconds=0.2):
    """Median over repeats of the mean seconds per call, each repeat at least min_seconds/repeats."""
    call()
    loops = 1
    while True:
        start = time.perf_counter()
        for _ in range(loops):
            call()
        if time.perf_counter() - start >= min_seconds / repeats:
            break
        loops *= 2
    times = []
    for _ in range(repeats):
        start = time.perf_counter()
        for _ in range(loops):
            call()
        times.append((time.perf_counter() - start) / loops)
    return statistics.median(times)


def grid_rows(results):
    rows = []
    side = 512
    cases = [
        ("CompleteDipoleField", velora.CompleteDipoleField(velora.WaveData(1.0, 2 * np.pi, 1.0)),
         velora.CompleteDipoleQuantity.electric_field, [1.0, 2 * np.pi, 1.0], 0b101, 0.3),
        ("EMField", velora.EMField(velora.WaveData(1.5, 2.0, 1.0)), velora.DipoleQuantity.electric_field,
         [1.5, 2.0, 1.0], 0b101, 1.25),
        ("RetardedChargeField", velora.RetardedChargeField(1.0, 1.0, 0.5, 1.0),
         velora.RetardedChargeQuantity.electric_field, [1.0, 1.0, 0.5, 1.0], 0b101, 1.3),
    ]
    grid = velora.PlaneGrid((-2.0, -2.0), (4.0 / 511, 4.0 / 511), side, side)
    g = [*grid.origin, *grid.spacing, side, side]
    for name, field, quantity, params, mask, t in cases:
        out = np.empty((side, side, 2))
        python = median_seconds(lambda: field.grid(quantity, t, grid, components=mask, out=out))
        native = ref.time_grid(name, int(quantity), params, t, g, mask, 15)
        rows.append((f"grid {name} E(x,z) {side}x{side}", python / side**2 * 1e9, native / side**2 * 1e9,
                     python / native, "<= 1.05"))
        results.append({"path": f"python/grid/{name}", "points": side * side, "seconds": python,
                        "native_seconds": native})
    return rows


def scalar_rows(results):
    # Statements rather than lambdas, so that no Python frame of the harness is counted.
    names = {"field": velora.EMField(velora.WaveData(1.5, 2.0, 1.0)),
             "complete": velora.CompleteDipoleField(velora.WaveData(1.5, 2.0, 1.0)), "empty": ref.empty}
    n, repeat = 200000, 7

    def per_call(statement):
        return min(timeit.repeat(statement, number=n, repeat=repeat, globals=names)) / n

    empty = per_call("empty(1.0, 0.5, 0.25, 0.1)")
    rows = []
    for name, statement in [
        ("EMField.intensity(x, y, z) -> float", "field.intensity(1.0, 0.5, 0.25)"),
        ("CompleteDipoleField.stream_function(x, z, t) -> float", "complete.stream_function(1.0, 0.5, 0.1)"),
        ("EMField.electric_field(x, y, z, t) -> (3,) array", "field.electric_field(1.0, 0.5, 0.25, 0.1)"),
    ]:
        seconds = per_call(statement)
        rows.append((f"scalar {name}", seconds * 1e9, empty * 1e9, seconds / empty, "<= 2"))
        results.append({"path": f"python/scalar/{name}", "seconds": seconds, "empty_call_seconds": empty})
    return rows


def array_rows(results):
    side = 1000
    x = np.linspace(-3.0, 3.0, side)
    z = np.linspace(-2.0, 4.0, side)
    grid = velora.PlaneGrid((-3.0, -2.0), (6.0 / 999, 6.0 / 999), side, side)
    u, v = grid.coordinates()
    rows = []
    wave = velora.WaveData(1.5, 2.0, 1.0)
    for name, field, quantity, query in [
        ("EMField", velora.EMField(wave), velora.DipoleQuantity.electric_field,
         lambda f, t: f.electric_field(u, 0.0, v[:, None], t)),
        ("CompleteDipoleField", velora.CompleteDipoleField(wave), velora.CompleteDipoleQuantity.electric_field,
         lambda f, t: f.electric_field(u, 0.0, v[:, None], t)),
    ]:
        out = np.empty((side, side, 3))
        assert np.array_equal(query(field, 0.7), field.grid(quantity, 0.7, grid), equal_nan=True)
        array = median_seconds(lambda: query(field, 0.7), repeats=7)
        gridded = median_seconds(lambda: field.grid(quantity, 0.7, grid, out=out), repeats=7)
        rows.append((f"array query {name}.electric_field 10^6 points vs its grid", array / side**2 * 1e9,
                     gridded / side**2 * 1e9, array / gridded, "<= 1.1"))
        results.append({"path": f"python/array/{name}", "points": side * side, "seconds": array,
                        "grid_seconds": gridded})
    del x, z
    return rows


def _crc_block(block):
    return np.array([zlib.crc32(np.ascontiguousarray(block))], dtype=np.uint64).reshape((1,) * block.ndim)


def dask_rows(results, frames=16, side=4096):
    import dask.array as da
    from distributed import Client, LocalCluster

    import velora.dask as vd

    field = velora.CompleteDipoleField(velora.WaveData(1.0, 2 * np.pi, 1.0))
    grid = velora.PlaneGrid((-8.0, -8.0), (16.0 / side, 16.0 / side), side, side)
    times = np.linspace(0.0, 1.0, frames, endpoint=False)
    rows_per_chunk = side // 4
    array = vd.plane_frames(field, velora.CompleteDipoleQuantity.electric_field, times, grid, components="xz",
                            rows_per_chunk=rows_per_chunk, dtype=np.float32)
    digests = da.map_blocks(_crc_block, array, dtype=np.uint64, chunks=(1, 1, 1, 1))
    # This process's own grid of one chunk: its digest must be the cluster's.
    local = field.grid(velora.CompleteDipoleQuantity.electric_field, float(times[5]), grid, components="xz",
                       rows=(rows_per_chunk, 2 * rows_per_chunk), dtype=np.float32)
    seconds, found = {}, {}
    os.environ["PYTHONPATH"] = os.pathsep.join(sys.path)
    for workers in (1, 4):
        with LocalCluster(n_workers=workers, threads_per_worker=1, processes=True, dashboard_address=None,
                          silence_logs=40) as cluster, Client(cluster) as client:
            client.run(lambda: __import__("velora"))
            start = time.perf_counter()
            found[workers] = client.compute(digests).result()
            seconds[workers] = time.perf_counter() - start
    same = np.array_equal(found[1], found[4]) and int(found[4][5, 1, 0, 0]) == zlib.crc32(local)
    speedup = seconds[1] / seconds[4]
    results.append({"path": "python/dask/completeDipoleE", "frames": frames, "side": side,
                    "seconds_1_worker": seconds[1], "seconds_4_workers": seconds[4], "bytes_equal": bool(same)})
    return [(f"dask {frames} frames {side}^2 complete E, 4 workers vs 1 (bytes equal: {same})",
             seconds[4] * 1e3, seconds[1] * 1e3, 1 / speedup, ">= 3x: 1/3 = 0.33")]


def threaded_rows(results, dump_dir, complete_numpy_json, threads=4):
    """The charge's grid split between threads (grid(..., threads=4)) against the single-threaded
    NumPy peer: the one peer the library's single-threaded grid does not beat."""
    with open(complete_numpy_json) as f:
        peer = {r["path"]: r["seconds"] for r in json.load(f)["results"]}["complete/chargeE/256x256"]
    with open(os.path.join(dump_dir, "params.json")) as f:
        p = json.load(f)["charge"]
    g = p["grid"]
    grid = velora.PlaneGrid(tuple(g["origin"]), tuple(g["spacing"]), g["columns"], g["rows"])
    model = velora.RetardedChargeField(p["q"], p["A"], p["omega"], p["speed"])
    quantity = velora.RetardedChargeQuantity.electric_field
    out = np.empty((g["rows"], g["columns"], 2))
    seconds = median_seconds(lambda: model.grid(quantity, p["t"], grid, components="xz", out=out, threads=threads))
    points = g["rows"] * g["columns"]
    results.append({"path": f"python/numpy/complete/chargeE/256x256/threads{threads}", "seconds": seconds,
                    "numpy_seconds": peer})
    return [(f"vs NumPy: complete/chargeE/256x256, threads={threads}", seconds * 1e9 / points, peer * 1e9 / points,
             seconds / peer, "<= 1")]


def read_map_headers(maps_dir):
    frames = {}
    for path in sorted(glob.glob(os.path.join(maps_dir, "*.bin"))):
        h = np.fromfile(path, dtype="<f8", count=8)
        frames["phase" if h[0] == 0 else "intensity"] = dict(speed=h[3], omega=h[4], p0=h[5], parameter=h[6],
                                                             height=h[7])
    return frames


def numpy_rows(results, maps_dir, dump_dir, numpy_json, complete_numpy_json):
    with open(numpy_json) as f:
        peers = {(r["path"], r["n"]): r["seconds"] for r in json.load(f)["results"]}
    with open(complete_numpy_json) as f:
        complete_peers = {r["path"]: r["seconds"] for r in json.load(f)["results"]}
    rows = []

    # The facade's XZ amplitude maps, the same frames as the peer's, read back as arrays.
    for surface, p in read_map_headers(maps_dir).items():
        for (path, n), peer in sorted(peers.items()):
            if path != f"amplitudeMapXZ/{surface}":
                continue
            api = velora.VeloraAPI()
            api.set_wave_data(p["omega"], p["speed"], p["p0"])
            api.set_up_xy_plane(p["height"], 0.1)
            (api.calculate_phase_surface if surface == "phase" else api.calculate_equal_intensity_surface)(
                p["parameter"])

            # Read into arrays allocated once, as the peer writes into its own.
            api.calculate_field_amplitudes(n, 0)
            lists = [api.xz_plane_get_electric_amplitudes(), api.xz_plane_get_magnetic_amplitudes(),
                     api.xz_plane_get_amplitudes_origin_points()]

            def frame():
                api.calculate_field_amplitudes(n, 0)
                api.xz_plane_get_electric_amplitudes(out=lists[0])
                api.xz_plane_get_magnetic_amplitudes(out=lists[1])
                api.xz_plane_get_amplitudes_origin_points(out=lists[2])

            seconds = median_seconds(frame, repeats=7)
            rows.append((f"vs NumPy: amplitude map XZ {surface} n={n}", seconds * 1e9 / (n + 1),
                         peer * 1e9 / (n + 1), seconds / peer, "<= 1"))
            results.append({"path": f"python/numpy/amplitudeMapXZ/{surface}", "n": n, "seconds": seconds,
                            "numpy_seconds": peer})

    # The dipole's E (x, z) over the 512 x 512 frame of bench/numpy/field_grid.py.
    field = velora.EMField(velora.WaveData(1.5, 2.0, 1.0))
    grid = velora.PlaneGrid((-8.0, -8.0), (0.03125, 0.03125), 512, 512)
    out = np.empty((512, 512, 2))
    state = {"t": 1.25}

    def dipole_frame():
        state["t"] += 1e-3
        field.grid(velora.DipoleQuantity.electric_field, state["t"], grid, components="xz", out=out)

    peer = peers.get(("fieldGrid/electricXZ", 512 * 512))
    if peer:
        seconds = median_seconds(dipole_frame)
        rows.append(("vs NumPy: dipole E(x,z) grid 512x512", seconds * 1e9 / 512**2, peer * 1e9 / 512**2,
                     seconds / peer, "<= 1"))
        results.append({"path": "python/numpy/fieldGrid/electricXZ", "seconds": seconds, "numpy_seconds": peer})

    # The complete fields of bench/numpy/complete_fields.py, checked against the library's dumps.
    with open(os.path.join(dump_dir, "params.json")) as f:
        params = json.load(f)
    for key, path, make, quantity in [
        ("dipole", "complete/dipoleE/512x512",
         lambda p: velora.CompleteDipoleField(velora.WaveData(p["speed"], p["omega"], p["p0"])),
         velora.CompleteDipoleQuantity.electric_field),
        ("charge", "complete/chargeE/256x256",
         lambda p: velora.RetardedChargeField(p["q"], p["A"], p["omega"], p["speed"]),
         velora.RetardedChargeQuantity.electric_field),
    ]:
        p = params[key]
        g = p["grid"]
        grid = velora.PlaneGrid(tuple(g["origin"]), tuple(g["spacing"]), g["columns"], g["rows"])
        model = make(p)
        out = np.empty((g["rows"], g["columns"], 2))
        model.grid(quantity, p["t"], grid, components="xz", out=out)
        library = np.fromfile(os.path.join(dump_dir, f"{key}_e.bin")).reshape(out.shape)
        if not np.array_equal(out, library, equal_nan=True):
            raise SystemExit(f"{path}: the Python grid differs from the library's dump")
        seconds = median_seconds(lambda: model.grid(quantity, p["t"], grid, components="xz", out=out))
        peer = complete_peers[path]
        points = g["rows"] * g["columns"]
        rows.append((f"vs NumPy: {path}", seconds * 1e9 / points, peer * 1e9 / points, seconds / peer, "<= 1"))
        results.append({"path": f"python/numpy/{path}", "seconds": seconds, "numpy_seconds": peer})
    return rows


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    if len(args) != 5:
        raise SystemExit(__doc__)
    maps_dir, dump_dir, numpy_json, complete_numpy_json, out_json = args
    quick = "--quick" in sys.argv
    results, rows = [], []
    if "--parallel" not in sys.argv:
        rows = grid_rows(results) + scalar_rows(results) + array_rows(results)
        rows += numpy_rows(results, maps_dir, dump_dir, numpy_json, complete_numpy_json)
    if "--single" not in sys.argv:
        rows += threaded_rows(results, dump_dir, complete_numpy_json)
        rows += dask_rows(results, frames=4 if quick else 16, side=1024 if quick else 4096)
    with open(out_json, "w") as f:
        json.dump({"info": {"numpy": np.__version__, "python": sys.version.split()[0]}, "results": results}, f,
                  indent=1)
    width = 90
    if "--parallel" not in sys.argv:
        print()
        print("Python API (velora package)".ljust(width), "  python     peer   ratio  goal")
        print("  (ns per point or call; dask rows in ms; ratio = python / peer)")
    for name, mine, peer, ratio, goal in rows:
        print(f"{name.ljust(width)} {mine:8.2f} {peer:8.2f} {ratio:7.3f}  {goal}")


if __name__ == "__main__":
    main()
