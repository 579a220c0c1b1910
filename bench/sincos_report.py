"""Prints the sine and cosine benchmarks (velora_bench_sincos JSON) with each row's ratio to the
C library: scalar cos per call, and the array sincos per value on every SIMD target."""
import json
import sys


def main(path):
    runs = {}
    for b in json.load(open(path))["benchmarks"]:
        if b.get("aggregate_name", "median") != "median" or b.get("error_occurred"):
            continue
        runs[b.get("run_name", b["name"])] = b["per_value"] * 1e9
    print("Sine and cosine, ns per value (median), and the C library's time over ours")
    for name, peer in (("sincos/cos_scalar/own", "sincos/cos_scalar/libc"),) + tuple(
            (n, "sincos/array/libc") for n in sorted(runs) if n.startswith("sincos/array/own_")):
        if name in runs and peer in runs:
            print(f"  {name:28s} {runs[name]:8.2f}   {peer:24s} {runs[peer]:8.2f}   ×{runs[peer] / runs[name]:.2f}")


if __name__ == "__main__":
    main(sys.argv[1])
