#!/bin/sh
# wine.sh ARGS...: `wine ARGS...` in the prefix that the environment names (WINEPREFIX,
# WINEARCH), started by the loader of the prefix's own architecture. On a machine with both
# 32-bit and 64-bit Wine, the `wine` command is the 32-bit loader: it cannot map a 64-bit
# program itself and hands it to start.exe, which starts it through ShellExecuteEx, a hop that
# now and then fails under load ("Application could not be started, or no application
# associated with the specified file. ShellExecuteEx failed: Internal error"). In a win64
# prefix the 64-bit loader starts a 64-bit program directly, and hands a 32-bit one to the
# 32-bit loader, as `wine` does.
WINE64=/usr/lib/wine/wine64
if [ "${WINEARCH:-}" = win64 ] && [ -x "$WINE64" ]; then
    exec "$WINE64" "$@"
fi
exec wine "$@"
