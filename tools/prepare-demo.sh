#!/usr/bin/env bash
# Before `make demo`'s `dotnet run`: builds the native library, installs the page's npm packages
# and restores the viewer's NuGet packages side by side, each only when it is not done already.
# The MSBuild targets that would otherwise do them one after another find them up to date.
set -euo pipefail
cd "$(dirname "$0")/.."

pids=()
(
    [ -d build/release/wrappers/capi ] || cmake --preset release -DVELORA_BUILD_CAPI=ON >/dev/null
    cmake --build --preset release --target velora_native >/dev/null
) & pids+=($!)
(
    cd examples/FieldViewer/page
    if [ ! -e node_modules/.package-lock.json ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
        npm ci --no-audit --no-fund --loglevel=error >/dev/null
    fi
) & pids+=($!)
dotnet restore examples/FieldViewer --nologo -v quiet >/dev/null & pids+=($!)

status=0
for pid in "${pids[@]}"; do wait "$pid" || status=$?; done
exit "$status"
