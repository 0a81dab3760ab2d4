#!/bin/sh
# wine-prefix.sh TEMPLATES PREFIX win32|win64: makes the Wine prefix PREFIX unless it is there,
# as a copy of the architecture's template, TEMPLATES/win32 or TEMPLATES/win64, which is made
# once (by wineboot) for every prefix of that architecture below it.
#
# A prefix is mostly Wine's own program files (1.3 GB in a win64 prefix), the same in every
# prefix of one Wine. The copy shares them with the template by hard links: the images and
# national language tables (*.dll, *.exe, *.nls, ...), which Wine only maps and reads. Every
# other file is copied: the registry files above all, which the Wine server writes in place
# when they have more than one link, and the .ini files, which programs rewrite in place. A
# copy costs about 20 MB. Without hard links (TEMPLATES on another file system) the prefix is
# copied whole.
#
# The prefix appears complete or not at all: it is made beside its place and moved there. The
# template is made under a lock of its own, so that tests that make their prefixes at the same
# time wait for the one template. The output of wineboot goes to this script's output, which
# the caller keeps for its failure message.
set -eu
# Wine takes only an absolute prefix.
templates=$(realpath -m -- "$1")
prefix=$(realpath -m -- "$2")
winearch=$3
case "$winearch" in
    win32 | win64) ;;
    *) echo "usage: $0 TEMPLATES PREFIX win32|win64" >&2; exit 2 ;;
esac
[ -f "$prefix/system.reg" ] && exit 0

here=$(cd "$(dirname "$0")" && pwd)
template=$templates/$winearch
mkdir -p "$templates"
exec 8>>"$template.lock"
flock 8
if [ ! -f "$template/system.reg" ]; then
    rm -rf "$template" "$template.making"
    echo "making the $winearch template prefix $template"
    (
        export WINEPREFIX="$template.making" WINEARCH="$winearch" WINEDEBUG=-all
        export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
        "$here/wine.sh" 'C:\windows\system32\wineboot.exe' --init </dev/null 8>&-
        # The server writes the registry files when it ends, once wineboot's processes have.
        wineserver -w </dev/null 8>&-
    )
    [ -f "$template.making/system.reg" ] || { echo "wineboot made no registry in $template.making" >&2; exit 1; }
    mv "$template.making" "$template"
fi
flock -u 8
exec 8>&-

making=$prefix.making.$$
trap 'rm -rf "$making"' EXIT
rm -rf "$making"
mkdir -p "$(dirname "$prefix")"
if cp -a --link "$template" "$making" 2>/dev/null; then
    (cd "$template" && find . -type f ! \( -name '*.dll' -o -name '*.exe' -o -name '*.drv' -o -name '*.sys' \
        -o -name '*.ocx' -o -name '*.cpl' -o -name '*.acm' -o -name '*.ax' -o -name '*.ds' -o -name '*.tlb' \
        -o -name '*.com' -o -name '*.vxd' -o -name '*.nls' -o -name '*.msstyles' -o -name '*.ttf' \
        -o -name '*.fon' \) -print0 | xargs -0 -r cp -a --parents --remove-destination -t "$making")
else
    rm -rf "$making"
    cp -a "$template" "$making"
fi
rm -rf "$prefix"
mv "$making" "$prefix"
