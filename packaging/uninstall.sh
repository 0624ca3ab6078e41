#!/bin/sh
# Removes what one `cmake --install` put under a prefix: every file its
# install manifest names, then the directories left empty inside the
# prefix's own brakkel folders (share/games/brakkel, share/doc/brakkel).
# Shared folders such as share/icons or share/applications stay.
#
#   uninstall.sh MANIFEST PREFIX
#
# MANIFEST lists the installed files one per line, by their paths under
# PREFIX (install_manifest.txt of the build directory, or the copy that
# `make install` keeps); DESTDIR, as for the install, comes from the
# environment. Lines outside PREFIX are left alone. Names with spaces are
# read whole: the manifest is read line by line.
set -eu

if [ $# -ne 2 ]; then
    echo "usage: uninstall.sh MANIFEST PREFIX" >&2
    exit 64
fi
manifest=$1
prefix=$2
while [ "${prefix%/}" != "$prefix" ]; do prefix=${prefix%/}; done
destdir=${DESTDIR:-}

if [ ! -f "$manifest" ]; then
    echo "uninstall: no list of installed files at $manifest: nothing was installed there by make install" >&2
    exit 1
fi

dirs=$(mktemp)
trap 'rm -f "$dirs"' EXIT

while IFS= read -r path || [ -n "$path" ]; do
    [ -n "$path" ] || continue
    case $path in
        "$prefix"/*) ;;
        *) echo "uninstall: $path is not under $prefix: left alone" >&2; continue ;;
    esac
    if [ -f "$destdir$path" ] || [ -L "$destdir$path" ]; then
        rm -f -- "$destdir$path"
        echo "Removed: $destdir$path"
    fi
    dir=${path%/*}
    while [ "$dir" != "$prefix" ] && [ -n "$dir" ]; do
        printf '%s\n' "$dir"
        dir=${dir%/*}
    done >>"$dirs"
done <"$manifest"

# Deepest first: a folder sorts after the folders that hold it.
sort -ru "$dirs" | while IFS= read -r dir; do
    case "/${dir#"$prefix"/}/" in
        */brakkel/*)
            if [ -d "$destdir$dir" ] && rmdir -- "$destdir$dir" 2>/dev/null; then
                echo "Removed: $destdir$dir/"
            fi
            ;;
    esac
done
