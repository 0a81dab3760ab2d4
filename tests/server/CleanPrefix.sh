#!/bin/sh
# The Wine prefix of a machine without the host: made once, nothing of the host or the module is
# ever registered in it. Its server is started and warmed with every standard stream detached,
# as the build's own prefix is (the wine services must not inherit the pipes of CTest).
#   CleanPrefix.sh start|stop PREFIX win32|win64
WINEPREFIX=$2
WINEARCH=$3
WINEDEBUG=-all
WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
export WINEPREFIX WINEARCH WINEDEBUG WINEDLLOVERRIDES
case "$1" in
    start)
        mkdir -p "$WINEPREFIX"
        wineserver -p </dev/null >/dev/null 2>&1
        if [ ! -f "$WINEPREFIX/system.reg" ]; then
            wineboot -i </dev/null >/dev/null 2>&1
        fi
        wine cmd /c exit </dev/null >/dev/null 2>&1
        ;;
    stop)
        wineserver -k </dev/null >/dev/null 2>&1 || true
        ;;
    *)
        echo "usage: $0 start|stop PREFIX win32|win64" >&2
        exit 2
        ;;
esac
