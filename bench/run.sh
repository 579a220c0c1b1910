#!/usr/bin/env bash
# `make bench`: builds the benchmarks in Release (CMake's bench preset, and the managed harness
# against that build's native library), runs the native suite, the NumPy reference and the managed
# harness on this machine, and prints one table. Results stay in build/bench/results/.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=build/bench/results
mkdir -p "$out"

cmake --preset bench >/dev/null
cmake --build --preset bench

# Pinned to one core: the measurements are single-threaded (but for the threaded rows, run apart),
# and a fixed core keeps the scheduler from moving them mid-run.
cpu=$(( $(nproc) - 1 ))
pin=(taskset -c "$cpu")
command -v taskset >/dev/null || pin=()

{
    echo "Machine    : $(lscpu | sed -n 's/^Model name: *//p' | head -1), $(nproc) cores," \
         "$(awk '/MemTotal/ {printf "%.1f GiB", $2 / 1048576}' /proc/meminfo) memory"
    echo "Compiler   : $(c++ --version | head -1), Release (-O3), -ffp-contract=off"
    echo "Kernel     : $(uname -sr)"
    echo "Run        : $(date -u '+%Y-%m-%d %H:%M UTC'), pinned to core $cpu," \
         "load average before it $(cut -d' ' -f1-3 /proc/loadavg)"
} >"$out/machine.txt"

echo "== native benchmarks" >&2
# Five repetitions of every benchmark in random order, the median reported: a busy spell of the
# machine then hits one repetition of many benchmarks rather than every repetition of a few.
# The threaded grid rows start threads of their own, so they run apart and unpinned (a pinned run
# would put every thread on one core) and join the table's rows afterwards.
"${pin[@]}" build/bench/bench/velora_bench --benchmark_filter='-fieldGridThreads/' --benchmark_min_time=0.05 \
    --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true \
    --benchmark_format=json >"$out/native.json"
build/bench/bench/velora_bench --benchmark_filter='^fieldGridThreads/' --benchmark_min_time=0.1 \
    --benchmark_repetitions=5 --benchmark_report_aggregates_only=true --benchmark_format=json \
    >"$out/native-threads.json"
/usr/bin/python3 - "$out/native.json" "$out/native-threads.json" <<'MERGE'
import json, sys
with open(sys.argv[1]) as f:
    native = json.load(f)
with open(sys.argv[2]) as f:
    native["benchmarks"] += json.load(f)["benchmarks"]
with open(sys.argv[1], "w") as f:
    json.dump(native, f, indent=1)
MERGE

echo "== NumPy reference (checked against the library's maps first)" >&2
sizes=(100 1000 10000 100000 1000000)
maps=build/bench/maps
rm -rf "$maps" && mkdir -p "$maps"
build/bench/bench/velora_bench_dump "$maps" "${sizes[@]}"
# OPENBLAS_CORETYPE / OPENBLAS_L2_SIZE slow a current NumPy down; they are unset for this command
# alone. Debian's interpreter, which has Debian's python3-numpy.
env -u OPENBLAS_CORETYPE -u OPENBLAS_L2_SIZE "${pin[@]}" /usr/bin/python3 bench/numpy/amplitude_map.py \
    "$maps" "$out/numpy.json" "${sizes[@]}"
# The dipole E over a grid, checked against the library's own grid; its rows join numpy.json.
env -u OPENBLAS_CORETYPE -u OPENBLAS_L2_SIZE "${pin[@]}" /usr/bin/python3 bench/numpy/field_grid.py \
    build/bench/wrappers/capi/libvelora_native.so "$out/numpy.json"

echo "== complete fields: one thread pinned, four threads unpinned, then NumPy (checked first)" >&2
# The threaded rows split one grid over std::threads, so that run must not be pinned to one core.
complete_args=(--benchmark_min_time=0.1 --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
               --benchmark_format=json)
"${pin[@]}" build/bench/bench/velora_bench_complete --benchmark_filter='threads:1/' "${complete_args[@]}" \
    >"$out/complete-native-1.json"
build/bench/bench/velora_bench_complete --benchmark_filter='threads:4/' "${complete_args[@]}" \
    >"$out/complete-native-4.json"
complete_dump=build/bench/complete
rm -rf "$complete_dump" && mkdir -p "$complete_dump"
build/bench/bench/velora_bench_complete --dump "$complete_dump"
env -u OPENBLAS_CORETYPE -u OPENBLAS_L2_SIZE "${pin[@]}" /usr/bin/python3 bench/numpy/complete_fields.py \
    "$complete_dump" "$out/complete-numpy.json"

echo "== Python package: grids, queries, Dask, against C++ and the NumPy peers" >&2
# The package as `make python-build` laid it out, with the test build's reference module for the
# C++ side. Pinned like the peers, except for the threaded and Dask rows, which need cores of their own.
python_site=$root/build/python/site
env -u OPENBLAS_CORETYPE -u OPENBLAS_L2_SIZE PYTHONPATH="$python_site" "${pin[@]}" /usr/bin/python3 -P \
    bench/python/python_api.py "$maps" "$complete_dump" "$out/numpy.json" "$out/complete-numpy.json" \
    "$out/python.json" --single >"$out/python-table.txt"
env -u OPENBLAS_CORETYPE -u OPENBLAS_L2_SIZE PYTHONPATH="$python_site" /usr/bin/python3 -P \
    bench/python/python_api.py "$maps" "$complete_dump" "$out/numpy.json" "$out/complete-numpy.json" \
    "$out/python-parallel.json" --parallel >>"$out/python-table.txt"
rm -rf "$maps" "$complete_dump"

echo "== the slowest field-line calls the bounds accept, one call each" >&2
"${pin[@]}" build/bench/bench/velora_bench_worst --benchmark_report_aggregates_only=true \
    | tee "$out/worst-calls.txt" >&2

echo "== the viewer's field lines, one frame's call each" >&2
"${pin[@]}" build/bench/bench/velora_bench_lines --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    | tee "$out/viewer-lines.txt" >&2

if command -v dotnet >/dev/null; then
    echo "== managed boundary" >&2
    dotnet build bench/managed/VeloraBench.Managed.csproj -c Release --nologo -v quiet \
        -p:VeloraNativeLibrary="$root/build/bench/wrappers/capi/libvelora_native.so" >&2
    "${pin[@]}" dotnet bench/managed/bin/Release/net10.0/VeloraBench.Managed.dll \
        --empty-lib build/bench/bench/libvelora_bench_empty.so --out "$out/managed.json"
    # Fields on grids from several threads: pinned to eight cores (or all there are), not one.
    grid_cores=$(( $(nproc) > 8 ? $(nproc) - 8 : 0 ))-$(( $(nproc) - 1 ))
    grid_pin=(taskset -c "$grid_cores")
    command -v taskset >/dev/null || grid_pin=()
    "${grid_pin[@]}" dotnet bench/managed/bin/Release/net10.0/VeloraBench.Managed.dll --grid --out "$out/managed-grid.json"
else
    rm -f "$out/managed.json" "$out/managed-grid.json"
fi

echo >&2
/usr/bin/python3 bench/report.py "$out/native.json" "$out/numpy.json" "$out/managed.json" "$out/machine.txt" \
    "$out/managed-grid.json" \
    | tee "$out/table.txt"
/usr/bin/python3 bench/report.py --complete "$out/complete-native-1.json" "$out/complete-native-4.json" \
    "$out/complete-numpy.json" | tee -a "$out/table.txt"

tee -a "$out/table.txt" <"$out/python-table.txt"

echo "== sine and cosine against the C library" >&2
"${pin[@]}" build/bench/bench/velora_bench_sincos --benchmark_min_time=0.1 --benchmark_repetitions=5 \
    --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true \
    --benchmark_format=json >"$out/sincos.json"
{ echo; /usr/bin/python3 bench/sincos_report.py "$out/sincos.json"; } | tee -a "$out/table.txt"

if command -v dotnet >/dev/null && [ -x /usr/bin/chromium ]; then
    echo "== live viewer in headless chromium" >&2
    bench/viewer/run.sh "$out/viewer.txt"
    { echo; cat "$out/viewer.txt"; } | tee -a "$out/table.txt"
    # The server's computation alone, one session per setting without a browser.
    dotnet bench/viewer/bin/Release/net10.0/FieldViewer.Bench.dll compute 300 >"$out/viewer-compute.txt"
    { echo; cat "$out/viewer-compute.txt"; } | tee -a "$out/table.txt"
fi
