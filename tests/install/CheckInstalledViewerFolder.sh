#!/bin/sh
# Starts the viewer of the installed tree with a package, as whoever runs the suite (root, or the
# user who owns the tree: either can write beside the program), with a home of its own, and
# waits until it has chosen where its exports go. The installed viewer must have made the user's
# folder and written nothing beside itself.
# Usage: CheckInstalledViewerFolder.sh TREE PACKAGE
set -u
tree=$1
package=$2
bin=$tree/usr/bin
[ -x "$bin/pakviewer" ] || { echo "no $bin/pakviewer: install the tree first"; exit 1; }
[ -w "$bin" ] || { echo "$bin is not writable: this check needs a program folder it could use"; exit 1; }
home=$(mktemp -d) || exit 1
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$home"' EXIT
before=$(ls -A "$bin")
user_ships="$home/Documents/PAK Viewer/ships"

HOME=$home XDG_CONFIG_HOME=$home/config QT_QPA_PLATFORM=offscreen \
    "$bin/pakviewer" "$package" > "$home/viewer.log" 2>&1 &
pid=$!
tenths=0
while [ ! -d "$user_ships" ] && [ ! -e "$bin/ships" ] && [ $tenths -lt 600 ] &&
      kill -0 "$pid" 2>/dev/null; do
    sleep 0.1
    tenths=$((tenths + 1))
done
# Started with a package, the window has opened it once its folder is chosen; a moment more
# lets anything else it would write at start appear.
sleep 0.5
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
pid=

status=0
if [ "$(ls -A "$bin")" != "$before" ]; then
    echo "the installed viewer wrote beside itself in $bin:"
    ls -lA "$bin"
    status=1
fi
if [ ! -d "$user_ships" ]; then
    echo "the installed viewer did not make $user_ships; its output:"
    cat "$home/viewer.log"
    status=1
fi
# Whatever went wrong, the tree is left as installed.
rm -rf "$bin/ships"
exit $status
