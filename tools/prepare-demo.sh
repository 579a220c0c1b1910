#!/usr/bin/env bash
# Before `make demo`'s `dotnet run`: builds the native library while the page's npm packages are
# installed and the viewer's NuGet packages restored, then bundles the page, each only when it is
# not done already. The MSBuild targets that would otherwise do them one after another find them
# up to date.
set -euo pipefail
cd "$(dirname "$0")/.."

(
    [ -d build/release/wrappers/capi ] || cmake --preset release -DVELORA_BUILD_CAPI=ON >/dev/null
    cmake --build --preset release --target velora_native >/dev/null
) & native=$!
(
    cd examples/FieldViewer/page
    if [ ! -e node_modules/.package-lock.json ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
        npm ci --no-audit --no-fund --loglevel=error >/dev/null
    fi
) & packages=$!
dotnet restore examples/FieldViewer --nologo -v quiet >/dev/null & restore=$!

status=0
wait "$packages" || status=$?
wait "$restore" || status=$?
# The project's own targets: the frame's generated types, then the bundle.
if [ "$status" -eq 0 ]; then
    dotnet msbuild examples/FieldViewer -t:BuildPage -p:Configuration=Release -nologo -v:quiet >/dev/null || status=$?
fi
wait "$native" || status=$?
exit "$status"
