#!/bin/sh
# The Wine prefix of a machine without the host: made once (a copy of the build's template prefix,
# see cmake/wine-prefix.sh), nothing of the host or the module is ever registered in it. Its server
# is started and warmed with every standard stream detached, as the build's own prefix is (the
# wine services must not inherit the pipes of CTest); what the making and the warming print is
# kept and shown when either fails.
#   CleanPrefix.sh start PREFIX win32|win64 TEMPLATES
#   CleanPrefix.sh stop PREFIX
WINEPREFIX=$2
WINEARCH=${3:-}
WINEDEBUG=-all
WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
export WINEPREFIX WINEARCH WINEDEBUG WINEDLLOVERRIDES
cmake=$(cd "$(dirname "$0")/../../cmake" && pwd)
case "$1" in
    start)
        log=$(mktemp "${TMPDIR:-/tmp}/tessel-prefix.XXXXXX") || exit 1
        trap 'rm -f "$log"' EXIT
        if ! "$cmake/wine-prefix.sh" "$4" "$WINEPREFIX" "$WINEARCH" </dev/null >"$log" 2>&1; then
            echo "FAILED: making the prefix $WINEPREFIX:"
            cat "$log"
            exit 1
        fi
        wineserver -p </dev/null >/dev/null 2>&1
        if ! "$cmake/wine.sh" 'C:\windows\system32\cmd.exe' /c exit </dev/null >"$log" 2>&1; then
            echo "FAILED: the first program in $WINEPREFIX (cmd /c exit):"
            cat "$log"
            exit 1
        fi
        ;;
    stop)
        wineserver -k </dev/null >/dev/null 2>&1 || true
        ;;
    *)
        echo "usage: $0 start PREFIX win32|win64 TEMPLATES | stop PREFIX" >&2
        exit 2
        ;;
esac
