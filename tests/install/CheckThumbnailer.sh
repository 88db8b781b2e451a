#!/usr/bin/env sh
# Runs the installed thumbnailer's Exec line as a file manager does: %i the package's path,
# %o the picture to write (a temporary name ending in .png), %s the size, with the installed
# programs first on PATH. The picture must be that size, transparent in its corners and drawn
# in its middle.
#   CheckThumbnailer.sh TREE PACKAGE
set -eu
tree=$1 package=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
entry="$tree/usr/share/thumbnailers/pakviewer.thumbnailer"
grep -qx 'MimeType=application/x-zarnith-pak;' "$entry"
exec_line=$(sed -n 's/^Exec=//p' "$entry")
for size in 128 256; do
    out="$work/thumbnail-$size.png"
    # The file manager fills in the fields of the line and runs its words, unquoted.
    command=$(printf '%s\n' "$exec_line" | sed "s|%i|$package|g; s|%o|$out|g; s|%s|$size|g")
    # shellcheck disable=SC2086
    PATH="$tree/usr/bin:$PATH" $command > /dev/null
    read -r width height corner middle << EOF2
$(convert "$out" -format "%w %h %[fx:p{0,0}.a] %[fx:maxima.a]" info:)
EOF2
    echo "$size: ${width}x$height, corner alpha $corner, most alpha $middle"
    [ "$width" = "$size" ] && [ "$height" = "$size" ] && [ "$corner" = 0 ] && [ "$middle" = 1 ]
done
