#!/usr/bin/env bash
# Runs a Windows program under Wine, in the Wine prefix of the Windows build
# (build-windows/wine-prefix; WINEPREFIX names another). The Windows build's tests run through it.
#   scripts/wine.sh PROGRAM.exe [argument...]
#   scripts/wine.sh --start    makes the prefix if it is new, and keeps one Wine server running
#                              for it until a minute after its last program ends: a program then
#                              starts in under a tenth of a second instead of about one
set -euo pipefail
# Wine reads the arguments in the locale's character set: UTF-8 carries every file name.
export LC_ALL=C.UTF-8
export WINEPREFIX=${WINEPREFIX:-$(cd "$(dirname "$0")/.." && pwd)/build-windows/wine-prefix}
export WINEDEBUG=${WINEDEBUG:--all}
# No offer to install the .NET run-time or the HTML engine, which no program here uses.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
# Debian 12 puts the 64-bit loader outside PATH.
if [ -z "${WINE:-}" ]; then
    if [ -x /usr/lib/wine/wine64 ]; then
        WINE=/usr/lib/wine/wine64
    else
        WINE=wine64
    fi
fi

if [ "${1:-}" = --start ]; then
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        echo "Making the Wine prefix $WINEPREFIX" >&2
        mkdir -p "$WINEPREFIX"
        # Wine notes that this 64-bit-only installation has no 32-bit programs; nothing needs them.
        "$WINE" wineboot --init 2>/dev/null
        # The server that made it ends with it; the one started below is to stay.
        wineserver -w
    fi
    # Status 2: a server already runs for the prefix, and stays.
    wineserver -p60 || [ $? -eq 2 ]
    # The first program for a new server starts Wine's background services, which inherit its
    # standard streams and hold them open as long as the server runs: a caller waiting for the
    # end of a test's output would wait that long. They are started here, on no streams.
    "$WINE" cmd /c exit </dev/null >/dev/null 2>&1
    exit 0
fi
exec "$WINE" "$@"
