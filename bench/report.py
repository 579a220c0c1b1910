#!/usr/bin/env python3
"""Prints the one table of `make bench` from the three result files of a run.

  report.py NATIVE_JSON NUMPY_JSON MANAGED_JSON [MACHINE_TXT [MANAGED_GRID_JSON]]

Native rows: time per sample (the median of the repetitions), its ratio to the floor (the fill of
the same number of result bytes into a reused, already touched buffer) and, for the XZ amplitude
maps, how many times faster than the NumPy version the library is. The XZ maps are per line point
(with a few ring copies, left out of their floor); the XY rings per ring copy, with their own floor. NumPy rows: the NumPy version
itself against the same floor. Managed rows: time per point or per call and its ratio to the plain
copy of the same native bytes or to the empty P/Invoke call. A missing results file leaves its
rows out with a note.
"""
import json
import os
import sys


def load(path):
    if not path or not os.path.exists(path):
        return None
    with open(path) as f:
        return json.load(f)


def native_rows(native):
    """{(path, n): (seconds per sample, floor seconds per sample, bytes)} from the medians."""
    entries = native["benchmarks"]
    aggregated = any(b.get("run_type") == "aggregate" for b in entries)
    medians = {}
    for b in entries:
        if aggregated and b.get("aggregate_name") != "median":
            continue
        medians[b.get("run_name", b["name"]).replace("/real_time", "")] = b
    rows = {}
    for name, b in medians.items():
        if name.startswith("floor/"):
            continue
        path, n = name.rsplit("/", 1)
        floor = medians.get("floor/" + name)
        rows[(path, int(n))] = (b["per_sample"], floor["per_sample"] if floor else None, b["bytes"])
    return rows


def fmt_time(seconds):
    ns = seconds * 1e9
    if ns >= 1000:
        return f"{ns / 1000:.2f} µs"
    return f"{ns:.2f} ns" if ns < 100 else f"{ns:.1f} ns"


def size_label(n):
    for exp in range(2, 8):
        if n == 10 ** exp:
            return f"10^{exp}"
        if n == 4 * 10 ** exp:
            return f"4·10^{exp}"
        if n == 2 * 10 ** exp:
            return f"2·10^{exp}"
    return str(n)


def main():
    native = load(sys.argv[1] if len(sys.argv) > 1 else None)
    numpy = load(sys.argv[2] if len(sys.argv) > 2 else None)
    managed = load(sys.argv[3] if len(sys.argv) > 3 else None)
    machine = sys.argv[4] if len(sys.argv) > 4 else None

    if machine and os.path.exists(machine):
        with open(machine) as f:
            print(f.read().rstrip())
    if numpy:
        info = numpy["info"]
        print(f"NumPy      : {info['numpy']} on Python {info['python']}, SIMD baseline "
              f"{'+'.join(info['simd_baseline'])}, dispatched {'+'.join(info['simd_dispatch'])}")
    if managed:
        info = managed["info"]
        print(f".NET       : {info['runtime']}, {info['gc']} GC")
    print()

    header = ("path", "size", "time/sample", "÷ floor", "vs NumPy / reference")
    table = []
    numpy_times = {}
    if numpy:
        for r in numpy["results"]:
            numpy_times[(r["path"], r["n"])] = r["seconds"] / r["samples"]

    if native:
        rows = native_rows(native)
        floors = {}
        for (path, n), (t, floor, _) in sorted(rows.items(), key=lambda kv: (order(kv[0][0]), kv[0][1])):
            floors[(path, n)] = floor
            versus = ""
            if (path, n) in numpy_times:
                versus = f"{numpy_times[(path, n)] / t:.1f}× faster than NumPy"
            table.append((path, size_label(n), fmt_time(t), f"{t / floor:.2f}" if floor else "-", versus))
        for (path, n), t in sorted(numpy_times.items(), key=lambda kv: (kv[0][0], kv[0][1])):
            floor = floors.get((path, n))
            table.append(("numpy " + path, size_label(n), fmt_time(t), f"{t / floor:.2f}" if floor else "-",
                          "NumPy reference"))
    else:
        table.append(("(native results missing)", "", "", "", ""))

    if managed:
        for r in managed["results"]:
            ratio = r["seconds"] / r["reference_seconds"]
            kind = "point" if r["items"] > 1 and r["path"].startswith("XZ") else "call"
            table.append((f"managed {r['path']}", size_label(r["n"]), fmt_time(r["seconds"] / r["items"]), "-",
                          f"{ratio:.2f}× {r['reference']} ({fmt_time(r['reference_seconds'] / r['items'])}/{kind})"))
    else:
        table.append(("(managed results missing: no .NET SDK?)", "", "", "", ""))

    widths = [max(len(str(row[i])) for row in [header] + table) for i in range(len(header))]
    line = "  ".join(h.ljust(w) for h, w in zip(header, widths))
    print(line)
    print("-" * len(line))
    previous = None
    for row in table:
        group = row[0].split()[0] if row[0].startswith(("numpy ", "managed ")) else row[0].split("/")[0]
        if previous is not None and group != previous:
            print()
        previous = group
        print("  ".join(str(c).ljust(w) if i in (0, 1, 4) else str(c).rjust(w)
                        for i, (c, w) in enumerate(zip(row, widths))))

    grid = load(sys.argv[5] if len(sys.argv) > 5 else None)
    if grid:
        grid_table(native, grid)


def grid_table(native, grid):
    """Fields on grids from .NET against the native call of the same frame and against each other."""
    info = grid["info"]
    print()
    print(f"Fields on grids: dipole E (x, z) over 512×512 XZ points into a reused float span, .NET on "
          f"{info['processors']} cores")
    rows = native_rows(native) if native else {}
    points = grid["results"][0]["points"]
    native_time = rows.get(("fieldGrid/electricXZFloat", points), (None, None, None))[0]
    floor = next((r["seconds"] / r["points"] for r in grid["results"] if r["path"] == "floor"), None)
    one = next((r["seconds"] for r in grid["results"] if r["path"].endswith(", 1 thread")), None)
    table = []
    if native_time:
        table.append(("native DipoleBatch (1 core)", fmt_time(native_time), f"{native_time / floor:.0f}" if floor else "-",
                      "reference"))
    for r in grid["results"]:
        per_point = r["seconds"] / r["points"]
        if r["path"] == "floor":
            table.append(("managed floor (Span.Fill)", fmt_time(per_point), "1", ""))
            continue
        note = ""
        if r["threads"] == 1 and native_time:
            note = f"{per_point / native_time:.3f}× the native call (goal ≤ 1.05)"
        if r["threads"] > 1 and one:
            speedup = one / r["seconds"]
            note = f"{speedup:.2f}× one thread = {speedup / r['threads']:.2f}·threads (goal ≥ 0.8·threads)"
        table.append((f"managed {r['path']}", fmt_time(per_point), f"{per_point / floor:.0f}" if floor else "-", note))
    header = ("path", "time/point", "÷ floor", "ratio")
    widths = [max(len(str(row[i])) for row in [header] + table) for i in range(len(header))]
    line = "  ".join(h.ljust(w) for h, w in zip(header, widths))
    print(line)
    print("-" * len(line))
    for row in table:
        print("  ".join(str(c).ljust(w) if i in (0, 3) else str(c).rjust(w) for i, (c, w) in enumerate(zip(row, widths))))


def order(path):
    prefixes = ["amplitudeMapXZ", "amplitudeMapXY", "lineQuarter", "sampling", "plotIntensity", "polarPlot", "query"]
    for i, p in enumerate(prefixes):
        if path.startswith(p):
            return (i, path)
    return (len(prefixes), path)


def complete_fields(single_path, threaded_path, numpy_path):
    """The complete fields' grids: time per grid and per point, on one thread and on four, and
    how many times faster than the NumPy version each is (below 1: slower)."""
    numpy_runs = {r["path"]: r for r in (load(numpy_path) or {"results": []})["results"]}
    table = []
    for path in (single_path, threaded_path):
        runs = load(path)
        for b in (runs or {"benchmarks": []})["benchmarks"]:
            if b.get("aggregate_name", "median") != "median":
                continue
            name, threads = b["run_name"].replace("/real_time", "").rsplit("/threads:", 1)
            seconds = b["real_time"] * {"ms": 1e-3, "us": 1e-6, "ns": 1e-9, "s": 1.0}[b["time_unit"]]
            peer = numpy_runs.get(name)
            versus = f"{peer['seconds'] / seconds:.2f}× NumPy ({peer['seconds'] * 1e3:.2f} ms)" if peer else ""
            table.append((name, threads, f"{seconds * 1e3:.2f} ms", fmt_time(b["per_point"]), versus))
    print()
    header = ("complete fields", "threads", "time/grid", "time/point", "vs NumPy, one thread")
    widths = [max(len(str(row[i])) for row in [header] + table) for i in range(len(header))]
    line = "  ".join(h.ljust(w) for h, w in zip(header, widths))
    print(line)
    print("-" * len(line))
    for row in table:
        print("  ".join(str(c).ljust(w) for c, w in zip(row, widths)))


if __name__ == "__main__":
    if len(sys.argv) == 5 and sys.argv[1] == "--complete":
        complete_fields(*sys.argv[2:])
        sys.exit(0)
    main()
