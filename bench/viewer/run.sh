#!/usr/bin/env bash
# Frames per second of the live viewer during Play in Debian's headless chromium, at the defaults
# and at heavy settings, with the radiation terms and with the complete field; writes the table to
# the file named as the first argument.
set -euo pipefail
cd "$(dirname "$0")/../.."
dotnet build bench/viewer/FieldViewer.Bench.csproj -c Release --nologo -v quiet >&2
dotnet bench/viewer/bin/Release/net10.0/FieldViewer.Bench.dll "${VIEWER_BENCH_SECONDS:-10}" "$1" >/dev/null
