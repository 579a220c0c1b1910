"""Prints the sine and cosine benchmarks (velora_bench_sincos JSON) with each row's ratio to the
C library: scalar cos per call, and per value on every SIMD target the array sincos, cosines
alone and sines alone, each against the C library's call for the same results."""
import json
import sys


def main(path):
    runs = {}
    for b in json.load(open(path))["benchmarks"]:
        if b.get("aggregate_name", "median") != "median" or b.get("error_occurred"):
            continue
        runs[b.get("run_name", b["name"])] = b["per_value"] * 1e9
    print("Sine and cosine, ns per value (median), and the C library's time over ours")
    rows = [("sincos/cos_scalar/own", "sincos/cos_scalar/libc")]
    for kind in ("array", "cos_array", "sin_array"):
        rows += [(n, f"sincos/{kind}/libc") for n in sorted(runs) if n.startswith(f"sincos/{kind}/own_")]
    for name, peer in rows:
        if name in runs and peer in runs:
            print(f"  {name:28s} {runs[name]:8.2f}   {peer:24s} {runs[peer]:8.2f}   ×{runs[peer] / runs[name]:.2f}")


if __name__ == "__main__":
    main(sys.argv[1])
