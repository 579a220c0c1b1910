#!/usr/bin/env bash
# Runs one Windows x64 program under Wine, as ctest's emulator for the win-x64 build. The Wine
# prefix is a throw-away one under build/ (WINEPREFIX overrides it), made on first use under a
# lock so that parallel tests do not race to create it; Wine's own chatter is silenced.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
export WINEPREFIX="${WINEPREFIX:-$here/../../build/win-x64/wineprefix}"
export WINEDEBUG=-all
# No Mono or Gecko: console programs need neither, and their installers would want a download.
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEARCH=win64

wine=/usr/lib/wine/wine64
[ -x "$wine" ] || wine="$(command -v wine64 || command -v wine)"
wineserver=/usr/lib/wine/wineserver64
[ -x "$wineserver" ] || wineserver="$(command -v wineserver)"

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$(dirname "$WINEPREFIX")"
  (
    flock 9
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
      "$wine" wineboot --init >/dev/null 2>&1 || true
      "$wineserver" -w || true
    fi
  ) 9>"$WINEPREFIX.lock"
fi

# `wine-run.sh --init` only makes the prefix: ctest gives a test's listing a few seconds, less
# than a first start of Wine takes.
# A first start of a Wine server costs about two seconds, so --init starts one that outlives
# each program by half a minute; --stop ends it.
if [ "${1:-}" = "--init" ]; then
  "$wineserver" -p30 </dev/null >/dev/null 2>&1 || true
  exit 0
fi
if [ "${1:-}" = "--stop" ]; then
  "$wineserver" -k 2>/dev/null || true
  "$wineserver" -w
  exit 0
fi
# Wine's helper processes (services, device drivers) outlive the program by seconds and inherit
# its output; through files, the caller (ctest reads a pipe to the end) need not wait for them.
out="$(mktemp)"
err="$(mktemp)"
trap 'rm -f "$out" "$err"' EXIT
rc=0
"$wine" "$@" >"$out" 2>"$err" || rc=$?
cat "$out"
cat "$err" >&2
exit "$rc"
